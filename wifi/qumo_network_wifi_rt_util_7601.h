// Control of the Wi-Fi dongle for the network service: scanning, joining a network with a key
// or by WPS, and leaving it, with wpa_supplicant and wpa_cli as child processes.
//
// One object (GetInstance) holds all state. The static operations may be called from any thread;
// one mutex serialises them with the scan worker and the connect worker, which poll progress
// files once a second and report through the caller's callback after releasing the mutex.
// Members without a lock of their own expect the mutex held, or no worker running.
#ifndef QUMO_NETWORK_WIFI_RT_UTIL_7601_H
#define QUMO_NETWORK_WIFI_RT_UTIL_7601_H

#include "wlandongle_types.h"

#include <cstdint>
#include <functional>
#include <pthread.h>
#include <string>

class Qumo_Network_Wifi_Rt_Util_7601
{
public:
    static Qumo_Network_Wifi_Rt_Util_7601* GetInstance();

    // Lifecycle ------------------------------------------------------------------------------
    // Binds to a plain interface name. Returns 0, -9 for another name, -16 when bound already.
    static int32_t Initialize(network_if_info_s ifInfo);
    // Stops workers and processes and forgets everything. Returns the reset's result, or -9
    // when not initialised.
    static int32_t Finalize();

    bool GetInitDone();
    int32_t SetInitDone(bool initDone);
    bool GetFinalizeCheck();
    int32_t SetFinalizeCheck(bool finalizeCheck);
    // Returns 0, or -9 when the name is not a plain interface name (it would reach the shell).
    int32_t SetIfinfo(network_if_info_s ifInfo);
    // True when ifInfo names the bound interface; false (and logged) otherwise or when unbound.
    bool CmpIfInfo(network_if_info_s ifInfo);

    int32_t TerminateWpaCli();
    int32_t TerminateWpaSupplicant();
    int32_t TerminateIwlist();
    int32_t TerminateAllThread();
    int32_t ResetAllVars();

    // Supplicant configuration ------------------------------------------------------------------
    // 0, or -7 when the file cannot be written.
    int32_t GenWpsWpaSupplicantConf();
    // 0, -10 for an SSID or key the file cannot hold, -7 when the file cannot be written.
    int32_t GenWpaSupplicantConf(unsigned char* ssid, network_wifi_login_info_s login);
    int32_t ParseLoginInfo(unsigned char* ssid, unsigned char size, network_wifi_login_info_s* login);
    int32_t StoreCurrentAPSSID(qumo_network_wifi_connect_info_s info);
    int32_t StoreCurrentAPInfo();
    int32_t StoreCurrentAPInfoAfterConnect();
    int32_t RtGetConnectedApInfo(network_wifi_ap_scan_info_s* apScanInfo);
    static int32_t GetCurrentConnectedApInfo(network_if_info_s ifInfo,
                                             network_wifi_ap_scan_info_s* apScanInfo);

    // Scanning and connecting -------------------------------------------------------------------
    static int32_t ScanAp(network_if_info_s ifInfo, QUMO_NETWORK_AP_SCAN_TYPE_e scanType,
                          NETWORK_WIFI_AP_SCAN_CALLBACK callback, unsigned char* accepted,
                          network_wifi_ap_scan_result_rpt_s* report);
    static int32_t StopScanAp(network_if_info_s ifInfo);
    static int32_t Connect(network_if_info_s ifInfo, qumo_network_wifi_connect_info_s info,
                           NETWORK_WIFI_AP_CONNECT_CALLBACK callback);
    static int32_t ConnectWps(network_if_info_s ifInfo, network_wifi_wps_info_s wpsInfo,
                              NETWORK_WIFI_WPS_CONNECT_CALLBACK callback);
    static int32_t Disconnect(network_if_info_s ifInfo);

    int32_t ScanApWps(NETWORK_WIFI_AP_SCAN_CALLBACK callback, unsigned char* accepted,
                      network_wifi_ap_scan_result_rpt_s* report);
    int32_t DoStopScanAp();
    int32_t ConnectToAp(network_if_info_s ifInfo, qumo_network_wifi_connect_info_s info,
                        NETWORK_WIFI_AP_CONNECT_CALLBACK callback);
    int32_t ConnectToApViaWps(network_if_info_s ifInfo, network_wifi_wps_info_s wpsInfo,
                              NETWORK_WIFI_WPS_CONNECT_CALLBACK callback);
    int32_t DisconnectFromAp();

    // Worker threads; the argument is the object.
    static void* WpsApScanReult(void* util);
    static void* ApConnectReult(void* util);
    static void* WpsApConnectReult(void* util);

    int32_t wpaCliScanResultParser();
    void wpaCliScanResultAuthSuiteParser(const char* list, network_wifi_security_ie_s* ie);
    void wpaCliScanResultCipherSuiteParser(const char* list, network_wifi_security_ie_s* ie);

private:
    struct ScanPassState;

    Qumo_Network_Wifi_Rt_Util_7601();
    Qumo_Network_Wifi_Rt_Util_7601(const Qumo_Network_Wifi_Rt_Util_7601&) = delete;
    Qumo_Network_Wifi_Rt_Util_7601& operator=(const Qumo_Network_Wifi_Rt_Util_7601&) = delete;

    bool IsBoundInterface(network_if_info_s ifInfo, const char* mismatchMessage);
    void ClearRecords();

    std::string InterfaceName() const;
    std::string WpaCliLine(const char* interfaceOption, const std::string& request);
    int32_t RunCommand(const std::string& line, int* processId, const std::string& shownLine = std::string());
    int32_t RunCommandInto(const std::string& line, const std::string& path, const std::string& firstText,
                           int* processId, const std::string& shownLine = std::string());
    int32_t WriteConf(const std::string& text);
    int32_t MarkConnectStart();
    int32_t StartSupplicantIfStopped();
    int32_t StartWpaCliDaemonIfStopped();
    int32_t StopSupplicantAfterFailure();
    int32_t StopBothAfterFailure();
    int32_t RunWpsCommand(const network_wifi_wps_info_s& wpsInfo);
    void StopConnectWorker();

    void ScanPass(ScanPassState* state);
    void FinishScan(ScanPassState* state, int32_t result);
    bool RunConnectPasses(int passLimit, const std::function<int32_t()>& onConnected, int32_t* result);
    void EndConnectWorker();

    pthread_t m_connectThread;
    pthread_t m_scanThread;
    pthread_mutex_t m_mutex;
    int m_struWpaSupplicantPid;
    int m_struWpaCliPid;
    int m_struIwlistPid;
    int m_eScanType;
    network_if_info_s m_struIfInfo;
    bool m_bInitDone;
    bool m_bFinalizeCheck;
    bool m_bScanRunning;
    bool m_bConnectRunning;
    bool m_bScanNotify;
    bool m_bConnectNotify;
    NETWORK_WIFI_AP_SCAN_CALLBACK m_pfnScanCallback;
    NETWORK_WIFI_AP_CONNECT_CALLBACK m_pfnConnectCallback;
    NETWORK_WIFI_WPS_CONNECT_CALLBACK m_pfnWpsConnectCallback;
    network_wifi_ap_scan_result_rpt_s* m_pScanResultRpt;
    network_wifi_ap_scan_result_rpt_s m_struInternalRpt;
    network_wifi_ap_scan_info_s m_struInternalApList[25];
    qumo_network_wifi_connect_info_s m_struCurrentConnectInfo;
    network_wifi_ap_scan_info_s m_CurrentAPScanInfo;

    static Qumo_Network_Wifi_Rt_Util_7601* m_pInstance;
    static bool m_bScanCreateWpaCli;
    static bool m_bScanCreateWpaSupplicant;
};

#endif
