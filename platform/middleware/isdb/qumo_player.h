// Root of the middleware's players; a player drives one output path.
#ifndef QUMO_PLAYER_H
#define QUMO_PLAYER_H

#include "qumo_msghandler.h"

class QUMO_MW_API Qumo_Player : public Qumo_MsgHandler {
public:
    explicit Qumo_Player(unsigned char u8Path);
    ~Qumo_Player() override;

protected:
    unsigned char m_u8Path;
};

#endif
