/*
 * Leaves a timestamped "standby" line in the control record for each restart request.
 */
#include "qumo_timer.h"

#include "qumo_controlrecord.h"

void Qumo_Timer::SetAutoStandbyTime()
{
    Qumo_ControlRecord::Append("standby");
}
