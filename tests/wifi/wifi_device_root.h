// A private device root for one test: "$YVK_DEVICE_ROOT" with the set's directories, and, when
// asked for, the fake wpa_supplicant, wpa_cli and killall first on PATH and the fake platform
// scripts in their places. The fakes record their command lines in "fake/calls.log".
//
// The test process adopts orphaned descendants (a child subreaper), so release() can check that
// no process the test caused is left behind.
#ifndef WIFI_DEVICE_ROOT_H
#define WIFI_DEVICE_ROOT_H

#include <string>
#include <vector>

class WifiDeviceRoot
{
public:
    explicit WifiDeviceRoot(bool withFakePrograms);
    ~WifiDeviceRoot();
    WifiDeviceRoot(const WifiDeviceRoot&) = delete;
    WifiDeviceRoot& operator=(const WifiDeviceRoot&) = delete;

    const std::string& root() const { return m_root; }
    // The file that stands for fixedPath on the set, e.g. "/dev/shm/wpa_supplicant.conf".
    std::string path(const std::string& fixedPath) const;
    void write(const std::string& fixedPath, const std::string& text) const;
    std::string read(const std::string& fixedPath) const;

    // A switch of the fakes: a file "fake/<name>" that exists while it is on.
    void setSwitch(const std::string& name, bool on) const;
    // The fake wpa_cli prints this after a header line for "scan_results".
    void setScanResults(const std::vector<std::string>& lines) const;
    std::vector<std::string> calls() const;
    int countCalls(const std::string& fragment) const;
    // Fake daemons that are registered and alive, by program name.
    int runningFakes(const std::string& program) const;

    // Kills what is left of the fakes, removes the tree, restores the environment and waits for
    // every adopted descendant. False when some process did not end within a generous time.
    bool release();

private:
    void installFakePrograms() const;

    std::string m_root;
    std::string m_savedPath;
    bool m_released = false;
};

#endif
