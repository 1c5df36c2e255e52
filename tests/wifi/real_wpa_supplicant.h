// Debian's own wpa_supplicant reading a configuration file, without any radio: "-D none -i lo"
// parses the file, opens the control interface it names and then idles. "-dd -K" makes it print
// every value it parsed, keys included, so tests can see the bytes it took.
#ifndef REAL_WPA_SUPPLICANT_H
#define REAL_WPA_SUPPLICANT_H

#include <string>
#include <sys/types.h>
#include <vector>

class RealWpaSupplicant
{
public:
    // Absolute path of the installed program (never a test double on PATH); empty if missing.
    static std::string program(const std::string& name);

    RealWpaSupplicant(const std::string& confPath, const std::string& outputPath);
    ~RealWpaSupplicant();
    RealWpaSupplicant(const RealWpaSupplicant&) = delete;
    RealWpaSupplicant& operator=(const RealWpaSupplicant&) = delete;

    // True when the file was read without error and the interface came up.
    bool accepted();
    std::string output() const;
    // The bytes printed for a parsed value, e.g. "ssid" or "PSK (ASCII passphrase)"; empty
    // when the value was not printed.
    std::vector<unsigned char> parsedBytes(const std::string& label);

    // Runs Debian's wpa_cli against this supplicant ("-p ctrlDir -i lo args..."); its output.
    std::string cli(const std::string& ctrlDir, const std::vector<std::string>& args) const;

private:
    void waitUntilSettled();

    std::string m_outputPath;
    pid_t m_pid = 0;
    bool m_settled = false;
};

#endif
