/*
 * Drives a Wi-Fi interface by starting wpa_supplicant and wpa_cli as child processes and reading
 * the files that they and an action script fill. The scan and connect requests check the given
 * interface against the one bound by Initialize, then prepare the programs and start a worker
 * thread under a single mutex. The worker looks at an event file at intervals until success is
 * announced or its pass limit runs out, then calls back with the mutex released. To stop a worker,
 * its running flag is cleared under the mutex and the thread is joined after unlocking. Initialize
 * has to come first, and Finalize ends the workers before it resets the shared state.
 */
#include "qumo_network_wifi_rt_util_7601.h"

#include "device_file.h"
#include "foreground_command.h"
#include "pthread_lock.h"
#include "scan_result_parser.h"
#include "supplicant_conf_reader.h"
#include "supplicant_conf_writer.h"
#include "wifi_clock.h"
#include "wifi_input_check.h"
#include "wifi_log.h"
#include "wifi_paths.h"
#include "wifi_worker_thread.h"

#include <algorithm>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

typedef Qumo_Network_Wifi_Rt_Util_7601 RtUtil;

RtUtil* RtUtil::m_pInstance = nullptr;
bool RtUtil::m_bScanCreateWpaCli = false;
bool RtUtil::m_bScanCreateWpaSupplicant = false;

namespace {

// Becomes the capacity of the internal report, and StoreCurrentAPInfo walks a list up to its
// capacity, so this must not exceed the number of elements in m_struInternalApList.
const uint32_t kInternalListSize = 25;
// ScanPass tests pass > 20 with pass counted from 0, so 21 passes may end without a result and the
// 22nd reports failure.
const int kScanPassLimit = 20;
// RunConnectPasses tests pass > 30 before it reads the event file: 31 looks find nothing, and the
// 32nd pass, some 32 seconds after the start, gives up.
const int kConnectPassLimit = 30;
// Works like the limit above, with 91 looks and an end at the 92nd pass, about a minute and a
// half.
const int kWpsConnectPassLimit = 90;
const int kScanningType = 2;
// An SSID has at most 32 bytes; the 33rd holds the terminating zero.
const size_t kSsidSize = 33;
const char kScanResultsUpdated[] = "SCAN RESULTS UPDATE";
const char kConnectedDone[] = "WIFI CONNECTED DONE";
const char kMaskedPin[] = "********";
// ScanAp and Connect log this text, while StopScanAp, ConnectWps and Disconnect log the next one.
const char kScanSideMismatch[] = "Qumo_Network_Wifi_Ath_Util::GetInstance()->CmpIfInfo() fail\n";
const char kStopSideMismatch[] = "Qumo_Network_Wifi_Rt_Util_7601::GetInstance()->CmpIfInfo() fail\n";

// Both names are zero-terminated inside their 33 bytes.
bool sameSsid(const char* left, const char* right)
{
    // The comparison ends at the first zero byte, so bytes behind the terminator do not matter and
    // two empty names count as equal.
    return std::strncmp(left, right, kSsidSize) == 0;
}

} // namespace

// What the scan worker keeps from one pass to the next.
struct Qumo_Network_Wifi_Rt_Util_7601::ScanPassState {
    // Counts passes that ended without a result, whatever the reason; a repeated scan request does
    // not set it back.
    int pass = 0;
    // Set once the scan request went out, so that later passes only wait for its announcement.
    bool scanStarted = false;
    bool copiesKept = false;
    // Starts as failure; FinishScan overwrites it before the worker hands it to the callback.
    int32_t result = QUMO_NETWORK_WIFI_AP_SCAN_RESULT_FAIL;
    network_if_info_s ifInfo = {};
    // Kept here because FinishScan clears the member before the worker makes the call.
    NETWORK_WIFI_AP_SCAN_CALLBACK callback = nullptr;
    network_wifi_ap_scan_result_rpt_s* report = nullptr;
};

// Lifecycle ----------------------------------------------------------------------------------

RtUtil* RtUtil::GetInstance()
{
    // call_once lets one thread create the object while others wait for it. The non-throwing new
    // leaves a null pointer when memory runs out, which the check below turns into an abort, so
    // callers need not test the result.
    static std::once_flag created;
    std::call_once(created, [] { m_pInstance = new (std::nothrow) RtUtil(); });
    if (!m_pInstance) {
        WifiLog::plain("ASSERT FAIL: %s %s %d\n", __FILE__, __PRETTY_FUNCTION__, __LINE__);
        std::abort();
    }
    return m_pInstance;
}

// The process ids must be 0 before ResetAllVars runs in the body: it calls the Terminate methods,
// which take a non-zero id for a running program and would try to kill it.
RtUtil::Qumo_Network_Wifi_Rt_Util_7601()
    : m_connectThread(0)
    , m_scanThread(0)
    , m_struWpaSupplicantPid(0)
    , m_struWpaCliPid(0)
    , m_struIwlistPid(0)
    , m_bFinalizeCheck(false)
{
    // Has to precede ResetAllVars, which locks the mutex. With these default attributes a thread
    // must not lock it a second time, so a method that locks must not be called by one that
    // already holds it.
    pthread_mutex_init(&m_mutex, nullptr);
    const int32_t result = ResetAllVars();
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("ResetAllVars() fail(%d)", result);
}

int32_t RtUtil::Initialize(network_if_info_s ifInfo)
{
    RtUtil* self = GetInstance();
    PthreadLock lock(&self->m_mutex);
    // Lowered before the check below, so even a call refused as busy lets connections through
    // again after a Finalize raised the flag.
    self->SetFinalizeCheck(false);
    if (self->m_bInitDone) {
        WIFI_LOG("init is done before");
        return QUMO_NETWORK_WIFI_ERR_BUSY;
    }
    // A refused name leaves m_bInitDone false, so Initialize can be tried again with another
    // interface.
    const int32_t result = self->SetIfinfo(ifInfo);
    if (result != QUMO_NETWORK_WIFI_OK)
        return result;
    self->m_bInitDone = true;
    return QUMO_NETWORK_WIFI_OK;
}

int32_t RtUtil::Finalize()
{
    RtUtil* self = GetInstance();
    {
        PthreadLock lock(&self->m_mutex);
        // From here on ConnectToAp and ConnectToApViaWps refuse to start. ResetAllVars leaves this
        // flag alone, so it stays raised until the next Initialize.
        self->SetFinalizeCheck(true);
        if (!self->m_bInitDone) {
            WIFI_LOG("init is not done before");
            return QUMO_NETWORK_WIFI_ERR_INTERFACE;
        }
    }
    // Called after the block above has released the mutex, because it locks the mutex itself and
    // waits for workers that need it.
    int32_t result = self->TerminateAllThread();
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("Qumo_Network_Wifi_Rt_Util_7601::GetInstance()->TerminateAllThread() fail(%d)\n", result);
    // Runs after the joins, since it wipes the state the workers use. Its result is what Finalize
    // returns; a failed join is only logged.
    result = self->ResetAllVars();
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("Qumo_Network_Wifi_Rt_Util_7601::GetInstance()->ResetAllVars() fail\n");
    return result;
}

bool RtUtil::GetInitDone() { return m_bInitDone; }

int32_t RtUtil::SetInitDone(bool initDone)
{
    m_bInitDone = initDone;
    return QUMO_NETWORK_WIFI_OK;
}

bool RtUtil::GetFinalizeCheck() { return m_bFinalizeCheck; }

int32_t RtUtil::SetFinalizeCheck(bool finalizeCheck)
{
    m_bFinalizeCheck = finalizeCheck;
    return QUMO_NETWORK_WIFI_OK;
}

int32_t RtUtil::SetIfinfo(network_if_info_s ifInfo)
{
    // The name is later placed unquoted into command lines, so it is checked before it is stored.
    // A refused name leaves the earlier binding as it was.
    if (!WifiInputCheck::isPlainInterfaceName(ifInfo.ifName, sizeof ifInfo.ifName)) {
        WIFI_LOG("not a plain interface name: %.16s\n", ifInfo.ifName);
        return QUMO_NETWORK_WIFI_ERR_INTERFACE;
    }
    m_struIfInfo = ifInfo;
    return QUMO_NETWORK_WIFI_OK;
}

bool RtUtil::CmpIfInfo(network_if_info_s ifInfo)
{
    // The length stored at Initialize counts, not the one in the argument, and it is cut to the
    // array size. With "wlan0" stored and a length of 4, "wlan1" matches too; with 5 it does not.
    const size_t compared = std::min<size_t>(m_struIfInfo.ifNameCompareLength, sizeof ifInfo.ifName);
    // Before Initialize and after Finalize no interface matches, because m_bInitDone is false
    // then.
    if (m_bInitDone && std::memcmp(m_struIfInfo.ifName, ifInfo.ifName, compared) == 0)
        return true;
    WIFI_LOG("m_struIfInfo:%.16s", m_struIfInfo.ifName);
    WIFI_LOG("ifInfo:%.16s", ifInfo.ifName);
    return false;
}

// The check at the door of every public request; mismatchMessage says which request refused.
bool RtUtil::IsBoundInterface(network_if_info_s ifInfo, const char* mismatchMessage)
{
    // Held for the comparison only. The request that follows locks again for itself, so its own
    // checks, such as the busy flag, have to be made under that second lock.
    PthreadLock lock(&m_mutex);
    if (CmpIfInfo(ifInfo))
        return true;
    WIFI_LOG("%s", mismatchMessage);
    return false;
}

int32_t RtUtil::TerminateWpaCli()
{
    m_bScanCreateWpaCli = false;
    // An id of 0 means that this class knows of no wpa_cli, which counts as success. The caller
    // holds the mutex, as for the two Terminate methods below.
    if (m_struWpaCliPid == 0) {
        WIFI_LOG("No wpa_cli process to kill\n");
        return QUMO_NETWORK_WIFI_OK;
    }
    // Every wpa_cli goes, the event daemon and any one-shot request alike.
    const bool killed = ForegroundCommand::run("killall -9 wpa_cli");
    // Forgotten even when the kill failed, so the next request starts a new daemon instead of
    // relying on the old one.
    m_struWpaCliPid = 0;
    if (!killed) {
        WIFI_LOG("killall -9 wpa_cli fail\n");
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    return QUMO_NETWORK_WIFI_OK;
}

// Unlike TerminateWpaCli it returns OK in every case; a failed killall is only logged.
int32_t RtUtil::TerminateWpaSupplicant()
{
    m_bScanCreateWpaSupplicant = false;
    if (m_struWpaSupplicantPid == 0) {
        WIFI_LOG("No wpa_supplicant process to kill\n");
        return QUMO_NETWORK_WIFI_OK;
    }
    if (!ForegroundCommand::run("killall -9 wpa_supplicant"))
        WIFI_LOG("killall -9 wpa_supplicant fail\n");
    m_struWpaSupplicantPid = 0;
    return QUMO_NETWORK_WIFI_OK;
}

int32_t RtUtil::TerminateIwlist()
{
    // The zero check matters beyond the log line: kill() with an id of 0 would signal every
    // process in the caller's own process group.
    if (m_struIwlistPid == 0) {
        WIFI_LOG("No iwlist process to kill\n");
        return QUMO_NETWORK_WIFI_OK;
    }
    const int result = kill(m_struIwlistPid, SIGTERM);
    m_struIwlistPid = 0;
    if (result != 0) {
        WIFI_LOG("kill() fail(%d)", result);
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    return QUMO_NETWORK_WIFI_OK;
}

// Asks both workers to stop and waits until they have ended. Clearing the notify flags along with
// the running flags makes a worker stopped this way end without calling back.
int32_t RtUtil::TerminateAllThread()
{
    pthread_t connectWorker;
    pthread_t scanWorker;
    {
        PthreadLock lock(&m_mutex);
        m_bConnectNotify = false;
        m_bConnectRunning = false;
        m_bScanNotify = false;
        m_bScanRunning = false;
        connectWorker = WifiWorkerThread::take(&m_connectThread);
        scanWorker = WifiWorkerThread::take(&m_scanThread);
    }
    // Joined without the mutex: a worker must lock it to see that its running flag is down, so
    // waiting here with the lock held would never end.
    const bool connectJoined = WifiWorkerThread::join(connectWorker);
    const bool scanJoined = WifiWorkerThread::join(scanWorker);
    return connectJoined && scanJoined ? QUMO_NETWORK_WIFI_OK : QUMO_NETWORK_WIFI_ERR_PROCESS;
}

// Brings the object to the state before Initialize. The caller must not hold the mutex, and
// workers must have been joined already. The returned value is that of TerminateIwlist alone;
// failures of the two steps before it are only logged.
int32_t RtUtil::ResetAllVars()
{
    PthreadLock lock(&m_mutex);
    // The programs are stopped first because the Terminate methods need the process ids that are
    // zeroed further down.
    int32_t result = TerminateWpaCli();
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("Qumo_Network_Wifi_Ath_Util::GetInstance()->TerminateWpaCli() fail(%d)\n", result);
    result = TerminateWpaSupplicant();
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("Qumo_Network_Wifi_Ath_Util::GetInstance()->TerminateWpaSupplicant() fail(%d)\n", result);
    result = TerminateIwlist();
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("Qumo_Network_Wifi_Ath_Util::GetInstance()->TerminateIwlist() fail(%d)\n", result);

    // The handles are dropped here without a join, which is why Finalize calls TerminateAllThread
    // beforehand.
    m_connectThread = 0;
    m_scanThread = 0;
    m_struWpaSupplicantPid = 0;
    m_struWpaCliPid = 0;
    m_struIwlistPid = 0;
    m_eScanType = 0;
    m_bInitDone = false;
    m_bScanRunning = false;
    m_bConnectRunning = false;
    m_bScanNotify = false;
    m_bConnectNotify = false;
    m_pfnScanCallback = nullptr;
    m_pfnConnectCallback = nullptr;
    m_pfnWpsConnectCallback = nullptr;
    m_pScanResultRpt = nullptr;
    m_bScanCreateWpaCli = false;
    m_bScanCreateWpaSupplicant = false;
    ClearRecords();
    return result;
}

// Zeroes the records byte by byte, so their types must stay plain data without constructors or
// owned memory. The internal report loses its list pointer here; StoreCurrentAPInfoAfterConnect
// sets it again before each use.
void RtUtil::ClearRecords()
{
    std::memset(&m_struIfInfo, 0, sizeof m_struIfInfo);
    std::memset(&m_struInternalRpt, 0, sizeof m_struInternalRpt);
    std::memset(m_struInternalApList, 0, sizeof m_struInternalApList);
    std::memset(&m_struCurrentConnectInfo, 0, sizeof m_struCurrentConnectInfo);
    std::memset(&m_CurrentAPScanInfo, 0, sizeof m_CurrentAPScanInfo);
}

// Child processes ----------------------------------------------------------------------------

std::string RtUtil::InterfaceName() const
{
    // strnlen stops at the end of the array, so a name that fills it without a terminating zero is
    // still read correctly.
    return std::string(m_struIfInfo.ifName, strnlen(m_struIfInfo.ifName, sizeof m_struIfInfo.ifName));
}

// Every line built here is started, so it counts as a wpa_cli the library created.
std::string RtUtil::WpaCliLine(const char* interfaceOption, const std::string& request)
{
    m_bScanCreateWpaCli = true;
    // The interface name follows the option directly, so interfaceOption has to begin with a space
    // and end in -i. For wlan0, " -i" and "disconnect" give the program path followed by " -iwlan0
    // disconnect".
    return WifiPaths::wpaCli() + interfaceOption + InterfaceName() + " " + request;
}

// Returns the result of StartProcess, where 0 means success, so callers compare with 0. A
// non-empty shownLine replaces the real command in the log, which keeps a WPS PIN out of it.
int32_t RtUtil::RunCommand(const std::string& line, int* processId, const std::string& shownLine)
{
    WIFI_LOG("cmd=%s", shownLine.empty() ? line.c_str() : shownLine.c_str());
    int status = 0;
    const int result = Qumo_Network_Common_Util::GetInstance()->StartProcess(line.c_str(), &status,
                                                                              processId, 1);
    if (result != 0)
        WIFI_LOG("Qumo_Network_Common_Util::GetInstance()->StartProcess() fail(%d)\n", result);
    return result;
}

// The shell fills path; it is made a private regular file first, so that the redirection can
// neither follow a planted link nor leave the file readable by others.
int32_t RtUtil::RunCommandInto(const std::string& line, const std::string& path,
                               const std::string& firstText, int* processId, const std::string& shownLine)
{
    if (!DeviceFile::writeWhole(path, firstText)) {
        WIFI_LOG("can not write %s\n", path.c_str());
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    // The shell empties the file when it opens it for the command, so firstText lasts only until
    // then. The write above also removes whatever an earlier run left there.
    const std::string redirect = " > " + path;
    // An empty shownLine is passed on empty, without the redirection, because RunCommand takes any
    // text in it as the line to log.
    return RunCommand(line + redirect, processId, shownLine.empty() ? std::string() : shownLine + redirect);
}

int32_t RtUtil::StartSupplicantIfStopped()
{
    // Goes by the remembered id and does not ask the system whether the process still lives.
    if (m_struWpaSupplicantPid != 0)
        return QUMO_NETWORK_WIFI_OK;
    // The file named by -c has to exist before the program starts. This replaces all of the
    // configuration, so a caller with network settings of its own must write them after this call.
    const int32_t written = GenWpsWpaSupplicantConf();
    if (written != QUMO_NETWORK_WIFI_OK)
        return written;
    m_bScanCreateWpaSupplicant = true;
    // The final & puts the supplicant in the background, so the shell does not wait for a program
    // that keeps running.
    const std::string line = WifiPaths::wpaSupplicant() + " -i" + InterfaceName() + " -c "
        + WifiPaths::supplicantConf() + " &";
    if (RunCommand(line, &m_struWpaSupplicantPid) != 0) {
        // Back to 0, so that the next call tries to start the program again.
        m_struWpaSupplicantPid = 0;
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    return QUMO_NETWORK_WIFI_OK;
}

int32_t RtUtil::StartWpaCliDaemonIfStopped()
{
    if (m_struWpaCliPid != 0)
        return QUMO_NETWORK_WIFI_OK;
    // With -B wpa_cli stays in the background, and with -a it runs the given script on supplicant
    // events. The workers depend on this daemon, as they learn of results from the event files
    // alone.
    if (RunCommand(WpaCliLine(" -B -i", "-a " + WifiPaths::actionScript()), &m_struWpaCliPid) != 0) {
        m_struWpaCliPid = 0;
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    return QUMO_NETWORK_WIFI_OK;
}

// After a failed start or request the supplicant is stopped and both programs forgotten, so
// that the next request starts them afresh.
int32_t RtUtil::StopSupplicantAfterFailure()
{
    const int32_t result = TerminateWpaSupplicant();
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("terminateWpaSupplicant() fail(%d)", result);
    m_struWpaSupplicantPid = 0;
    m_struWpaCliPid = 0;
    return result;
}

int32_t RtUtil::StopBothAfterFailure()
{
    // wpa_cli has to go first: the next call sets its id to 0, after which TerminateWpaCli would
    // find nothing to kill.
    TerminateWpaCli();
    return StopSupplicantAfterFailure();
}

// Supplicant configuration -------------------------------------------------------------------

int32_t RtUtil::WriteConf(const std::string& text)
{
    if (DeviceFile::writeWhole(WifiPaths::supplicantConf(), text))
        return QUMO_NETWORK_WIFI_OK;
    WIFI_LOG("can not write %s\n", WifiPaths::supplicantConf().c_str());
    return QUMO_NETWORK_WIFI_ERR_PROCESS;
}

// Drops network settings written by an earlier connection, since the base text replaces the whole
// file.
int32_t RtUtil::GenWpsWpaSupplicantConf()
{
    return WriteConf(SupplicantConfWriter::baseText());
}

int32_t RtUtil::GenWpaSupplicantConf(unsigned char* ssid, network_wifi_login_info_s login)
{
    std::string text;
    const int32_t result = SupplicantConfWriter::networkText(ssid, login, &text);
    // Settings that networkText refuses never reach the file, which keeps its earlier content.
    return result == QUMO_NETWORK_WIFI_OK ? WriteConf(text) : result;
}

// Reads the network name and login back from the configuration file. The WPS worker needs this
// because the supplicant obtains them during the exchange and saves them there. The size argument
// is the capacity of the ssid buffer.
int32_t RtUtil::ParseLoginInfo(unsigned char* ssid, unsigned char size, network_wifi_login_info_s* login)
{
    return SupplicantConfReader::parseLoginInfo(WifiPaths::supplicantConf(), ssid, size, login);
}

int32_t RtUtil::StoreCurrentAPSSID(qumo_network_wifi_connect_info_s info)
{
    m_struCurrentConnectInfo = info;
    // Ends the name at index 32 whatever the caller passed, because sameSsid and the log line in
    // StoreCurrentAPInfo rely on a terminating zero.
    m_struCurrentConnectInfo.ssid[kSsidSize - 1] = '\0';
    return QUMO_NETWORK_WIFI_OK;
}

// Looks up the scan entry of the current network by its name and keeps a copy of it. When several
// access points share the name, the first in the list wins. Without a report or a match the
// earlier copy stays, and the result is OK all the same.
int32_t RtUtil::StoreCurrentAPInfo()
{
    if (!m_pScanResultRpt || !m_pScanResultRpt->apList)
        return QUMO_NETWORK_WIFI_OK;
    for (uint32_t i = 0; i < m_pScanResultRpt->capacity; ++i) {
        const network_wifi_ap_scan_info_s& entry = m_pScanResultRpt->apList[i];
        WIFI_LOG("ssId = %.32s, apSsId = %s \n", entry.ssId, m_struCurrentConnectInfo.ssid);
        if (!sameSsid(entry.ssId, m_struCurrentConnectInfo.ssid))
            continue;
        WifiLog::plain("equal!!!!!!!!!!!!!!!!!!!!!\n");
        m_CurrentAPScanInfo = entry;
        WIFI_LOG("m_CurrentAPScanInfo->ssId = %.32s enCryptKeyOn= %d, ieCount=%lx \r\n",
                 m_CurrentAPScanInfo.ssId, m_CurrentAPScanInfo.enCryptKeyOn,
                 static_cast<unsigned long>(m_CurrentAPScanInfo.ieCount));
        return QUMO_NETWORK_WIFI_OK;
    }
    return QUMO_NETWORK_WIFI_OK;
}

int32_t RtUtil::StoreCurrentAPInfoAfterConnect()
{
    // The scan is parsed into this object's own list, so a connection does not write into the
    // report a scan caller supplied.
    m_struInternalRpt.apList = m_struInternalApList;
    m_struInternalRpt.capacity = kInternalListSize;
    m_struInternalRpt.count = 0;
    m_pScanResultRpt = &m_struInternalRpt;

    // The id of this short request goes into a local variable, so m_struWpaCliPid keeps its value.
    int scratchId = 0;
    // scan_results prints what the supplicant already knows from its last scan; no new scan is
    // started.
    const int32_t result = RunCommandInto(WpaCliLine("  -i", "scan_results"), WifiPaths::scanResults(),
                                          std::string(), &scratchId);
    WIFI_LOG("rv=%lx", static_cast<unsigned long>(static_cast<long>(result)));
    WifiLog::plain(wpaCliScanResultParser() == QUMO_NETWORK_WIFI_OK ? " scan result OK!\n"
                                                                    : " scan result fail!\n");
    return StoreCurrentAPInfo();
}

// Hands out a copy of the entry kept at the last connection, or a zeroed one if there has been
// none since the reset. A null pointer gives the data error.
int32_t RtUtil::RtGetConnectedApInfo(network_wifi_ap_scan_info_s* apScanInfo)
{
    if (!apScanInfo)
        return QUMO_NETWORK_WIFI_ERR_DATA;
    *apScanInfo = m_CurrentAPScanInfo;
    WIFI_LOG("apScanInfo->ssId = %.32s, enCryptKeyOn= %d, ieCount=%lx \r\n", apScanInfo->ssId,
             apScanInfo->enCryptKeyOn, static_cast<unsigned long>(apScanInfo->ieCount));
    return QUMO_NETWORK_WIFI_OK;
}

// The interface argument is ignored. Disconnecting does not clear the entry, so a filled result
// does not prove that a link is up now.
int32_t RtUtil::GetCurrentConnectedApInfo(network_if_info_s, network_wifi_ap_scan_info_s* apScanInfo)
{
    RtUtil* self = GetInstance();
    PthreadLock lock(&self->m_mutex);
    const int32_t result = self->RtGetConnectedApInfo(apScanInfo);
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("Qumo_Network_Wifi_Rt_Util_7601::GetInstance()->RtGetConnectedApInfo() fail(%d)\n", result);
    return result;
}

// Public requests ----------------------------------------------------------------------------

int32_t RtUtil::ScanAp(network_if_info_s ifInfo, QUMO_NETWORK_AP_SCAN_TYPE_e scanType,
                       NETWORK_WIFI_AP_SCAN_CALLBACK callback, unsigned char* accepted,
                       network_wifi_ap_scan_result_rpt_s* report)
{
    RtUtil* self = GetInstance();
    if (!self->IsBoundInterface(ifInfo, kScanSideMismatch))
        return QUMO_NETWORK_WIFI_ERR_INTERFACE;
    // The type is only checked here; both accepted kinds continue on the same path through
    // ScanApWps.
    if (scanType != QUMO_NETWORK_AP_SCAN_TYPE_NORMAL && scanType != QUMO_NETWORK_AP_SCAN_TYPE_WPS) {
        WIFI_LOG("unknown scan type\n");
        return QUMO_NETWORK_WIFI_ERR_DATA;
    }
    return self->ScanApWps(callback, accepted, report);
}

int32_t RtUtil::StopScanAp(network_if_info_s ifInfo)
{
    RtUtil* self = GetInstance();
    if (!self->IsBoundInterface(ifInfo, kStopSideMismatch))
        return QUMO_NETWORK_WIFI_ERR_INTERFACE;
    return self->DoStopScanAp();
}

int32_t RtUtil::Connect(network_if_info_s ifInfo, qumo_network_wifi_connect_info_s info,
                        NETWORK_WIFI_AP_CONNECT_CALLBACK callback)
{
    WIFI_LOG("%s():()%d", __func__, __LINE__);
    RtUtil* self = GetInstance();
    if (!self->IsBoundInterface(ifInfo, kScanSideMismatch))
        return QUMO_NETWORK_WIFI_ERR_INTERFACE;
    // OK means that the worker was started, not that the network was joined; the outcome arrives
    // through the callback. The call itself blocks for more than 4 seconds, as ConnectToAp sleeps
    // 1, 1.2 and 2 seconds between its steps.
    const int32_t result = self->ConnectToAp(ifInfo, info, callback);
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("ConnectToAp() fail(%d)\n", result);
    return result;
}

int32_t RtUtil::ConnectWps(network_if_info_s ifInfo, network_wifi_wps_info_s wpsInfo,
                           NETWORK_WIFI_WPS_CONNECT_CALLBACK callback)
{
    WIFI_LOG("%s():()%d", __func__, __LINE__);
    RtUtil* self = GetInstance();
    if (!self->IsBoundInterface(ifInfo, kStopSideMismatch))
        return QUMO_NETWORK_WIFI_ERR_INTERFACE;
    const int32_t result = self->ConnectToApViaWps(ifInfo, wpsInfo, callback);
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("ConnectToApViaWps() fail(%d)\n", result);
    return result;
}

int32_t RtUtil::Disconnect(network_if_info_s ifInfo)
{
    WIFI_LOG("Qumo_Network_Wifi_Rt_Util_7601::Disconnect() \n");
    RtUtil* self = GetInstance();
    if (!self->IsBoundInterface(ifInfo, kStopSideMismatch))
        return QUMO_NETWORK_WIFI_ERR_INTERFACE;
    const int32_t result = self->DisconnectFromAp();
    if (result != QUMO_NETWORK_WIFI_OK)
        WIFI_LOG("Qumo_Network_Wifi_Rt_Util_7601::GetInstance()->DisconnectFromAp() fail(%d)\n", result);
    return result;
}

// Scanning -----------------------------------------------------------------------------------

int32_t RtUtil::ScanApWps(NETWORK_WIFI_AP_SCAN_CALLBACK callback, unsigned char* accepted,
                          network_wifi_ap_scan_result_rpt_s* report)
{
    PthreadLock lock(&m_mutex);
    // One scan at a time: a second request is refused and leaves the callback and report of the
    // first untouched.
    if (m_bScanRunning) {
        WIFI_LOG("scan ap is proceeding, can not do wps scan ap any more\n");
        return QUMO_NETWORK_WIFI_ERR_BUSY;
    }
    if (accepted)
        *accepted = 1;
    m_bScanNotify = true;
    m_pfnScanCallback = callback;
    m_bScanRunning = true;
    const int created = WifiWorkerThread::start(WpsApScanReult, this, "WpsApScanReult", &m_scanThread);
    if (created != 0) {
        WIFI_LOG("pthread_create() fail(%d)\n", created);
        TerminateIwlist();
        WIFI_LOG("TerminateIwlist() fail(%d)\n", created);
        m_pfnScanCallback = nullptr;
        m_bScanRunning = false;
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    // Set after the thread was created, yet in time: the worker must lock the mutex before it
    // reads this, and the mutex is held here until the return.
    m_pScanResultRpt = report;
    m_eScanType = kScanningType;
    return QUMO_NETWORK_WIFI_OK;
}

int32_t RtUtil::DoStopScanAp()
{
    pthread_t worker;
    {
        PthreadLock lock(&m_mutex);
        m_bScanNotify = false;
        m_bScanRunning = false;
        m_eScanType = 0;
        // The handle is taken under the lock and joined after it, as in TerminateAllThread. The
        // wait may last for the rest of a pass, sleeps included.
        worker = WifiWorkerThread::take(&m_scanThread);
    }
    WifiWorkerThread::join(worker);
    return QUMO_NETWORK_WIFI_OK;
}

// Thread body of a scan. It repeats ScanPass until the running flag falls, then reports the
// result, unless the scan was stopped.
void* RtUtil::WpsApScanReult(void* util)
{
    RtUtil* self = static_cast<RtUtil*>(util);
    ScanPassState state;
    bool running = true;
    bool notify = false;
    while (running) {
        WIFI_LOG("%s():%d", __func__, __LINE__);
        // Sleeps before taking the lock, which gives other requests a chance to get the mutex
        // between passes.
        WifiClock::sleep(1);
        PthreadLock lock(&self->m_mutex);
        if (!self->m_bScanRunning) {
            notify = false;  // stopped: end without calling back
            break;
        }
        // Copied in the first pass, because FinishScan clears the callback member and a connection
        // may point the report member to the internal list.
        if (!state.copiesKept) {
            state.copiesKept = true;
            state.ifInfo = self->m_struIfInfo;
            state.callback = self->m_pfnScanCallback;
            state.report = self->m_pScanResultRpt;
        }
        self->ScanPass(&state);
        WIFI_LOG("running=%d", self->m_bScanRunning);
        // Both flags are read while the lock is still held; after FinishScan the first is false
        // and the loop ends.
        running = self->m_bScanRunning;
        notify = self->m_bScanNotify;
    }
    // The mutex is free and m_bScanRunning already false at this point, so the callback may call
    // into this class again, even to start another scan.
    if (notify && state.callback)
        state.callback(state.ifInfo, static_cast<QUMO_NETWORK_WIFI_AP_SCAN_RESULT_e>(state.result));
    return nullptr;
}

// One pass of the scan worker, with the mutex held: start what is missing, ask for a scan
// once, and collect the results when the action script has announced them.
void RtUtil::ScanPass(ScanPassState* state)
{
    if (state->pass > kScanPassLimit) {
        WIFI_LOG("m_struWpaCliPid=%d\n", m_struWpaCliPid);
        WIFI_LOG("m_struWpaSupplicantPid=%d\n", m_struWpaSupplicantPid);
        FinishScan(state, QUMO_NETWORK_WIFI_AP_SCAN_RESULT_FAIL);
        return;
    }
    // A failed start uses up one pass and is tried again in the next, so a program that never
    // starts ends the scan at the limit.
    if (StartSupplicantIfStopped() != QUMO_NETWORK_WIFI_OK) {
        ++state->pass;
        return;
    }
    if (m_struWpaCliPid == 0) {
        // wpa_cli needs a running supplicant to attach to, and that may have been started just
        // above. The sleeps in this method happen with the mutex held, up to 3.2 seconds in a
        // pass, so other requests wait that long as well.
        WifiClock::sleep(1.2);
        if (StartWpaCliDaemonIfStopped() != QUMO_NETWORK_WIFI_OK) {
            ++state->pass;
            return;
        }
    }
    WifiClock::sleep(1);
    int scratchId = 0;
    // Asked for once only: repeating it would rewrite the event file and could erase the
    // announcement the later passes look for.
    if (!state->scanStarted) {
        WifiClock::sleep(1);
        if (RunCommandInto(WpaCliLine("  -i", "scan"), WifiPaths::scanEventLog(), "SCAN_START\n",
                           &scratchId) != 0) {
            ++state->pass;
            return;
        }
        state->scanStarted = true;
    }
    // Only the first line is read, so the announcement has to stand there to be noticed.
    const std::string line = DeviceFile::firstLine(WifiPaths::scanEventLog());
    WIFI_LOG("readLine=%s", line.c_str());
    if (line.find(kScanResultsUpdated) == std::string::npos) {
        ++state->pass;
        return;
    }
    if (RunCommandInto(WpaCliLine("  -i", "scan_results"), WifiPaths::scanResults(), std::string(),
                       &scratchId) != 0) {
        // Makes the next pass ask for a new scan instead of fetching the same results again.
        state->scanStarted = false;
        ++state->pass;
        return;
    }
    // The caller's report, even if a connection has meanwhile pointed the member elsewhere.
    m_pScanResultRpt = state->report;
    // A file that cannot be parsed ends the scan as failed at once, without using the remaining
    // passes.
    FinishScan(state, wpaCliScanResultParser() == QUMO_NETWORK_WIFI_OK
                          ? QUMO_NETWORK_WIFI_AP_SCAN_RESULT_OK
                          : QUMO_NETWORK_WIFI_AP_SCAN_RESULT_FAIL);
}

void RtUtil::FinishScan(ScanPassState* state, int32_t result)
{
    // Done under the mutex, as is the taking of the handle in the stopping methods. So the handle
    // goes either to them, to be joined, or back to the worker, never to both.
    WifiWorkerThread::releaseOwn(&m_scanThread);
    state->result = result;
    m_pfnScanCallback = nullptr;
    m_bScanRunning = false;
    m_eScanType = 0;
}

int32_t RtUtil::wpaCliScanResultParser()
{
    // Fills whatever report the member points to at this moment: the caller's during a scan, the
    // internal one after a connection. Callers set it first.
    return ScanResultParser::parseFile(WifiPaths::scanResults(), m_pScanResultRpt);
}

void RtUtil::wpaCliScanResultAuthSuiteParser(const char* list, network_wifi_security_ie_s* ie)
{
    if (list && ie)
        ScanResultParser::parseAuthSuites(list, ie);
}

void RtUtil::wpaCliScanResultCipherSuiteParser(const char* list, network_wifi_security_ie_s* ie)
{
    if (list && ie)
        ScanResultParser::parseCipherSuites(list, ie);
}

// Connecting ---------------------------------------------------------------------------------

int32_t RtUtil::MarkConnectStart()
{
    // Drops a success line left from an earlier connection.
    if (DeviceFile::writeWhole(WifiPaths::connectEventLog(), "START\n"))
        return QUMO_NETWORK_WIFI_OK;
    WIFI_LOG("can not write %s\n", WifiPaths::connectEventLog().c_str());
    return QUMO_NETWORK_WIFI_ERR_PROCESS;
}

int32_t RtUtil::ConnectToAp(network_if_info_s, qumo_network_wifi_connect_info_s info,
                            NETWORK_WIFI_AP_CONNECT_CALLBACK callback)
{
    // Sleeps before locking, so a running worker is not held up.
    WifiClock::sleep(1);
    PthreadLock lock(&m_mutex);
    // Unlike ConnectToApViaWps, which stops a running attempt, this one gives way to it.
    if (m_bConnectRunning) {
        WIFI_LOG("connect ap is proceeding, can not do normal scan ap any more\n");
        return QUMO_NETWORK_WIFI_ERR_BUSY;
    }
    if (m_bFinalizeCheck) {
        WIFI_LOG("Wireless control is finalizing. Do not recover ip\n");
        return QUMO_NETWORK_WIFI_ERR_FINALIZING;
    }
    std::string conf;
    // The text is built before anything is started or stored, so a refused name or login leaves
    // programs, files and state unchanged.
    int32_t result = SupplicantConfWriter::networkText(reinterpret_cast<unsigned char*>(info.ssid),
                                                       info.loginInfo, &conf);
    if (result != QUMO_NETWORK_WIFI_OK)
        return result;
    // The name is needed later, when the worker searches the scan list for the entry of this
    // network.
    StoreCurrentAPSSID(info);
    result = StartSupplicantIfStopped();
    if (result != QUMO_NETWORK_WIFI_OK)
        return result;
    WifiClock::sleep(1.2);
    // Written only now, because StartSupplicantIfStopped replaces the file with the base text when
    // it has to start the program.
    result = WriteConf(conf);
    if (result == QUMO_NETWORK_WIFI_OK)
        result = MarkConnectStart();
    if (result != QUMO_NETWORK_WIFI_OK)
        return result;
    // reconnect lifts an earlier disconnect request, such as the one from DisconnectFromAp, after
    // which the supplicant would stay idle. It is not sent when the daemon could not be started.
    if (StartWpaCliDaemonIfStopped() != QUMO_NETWORK_WIFI_OK
        || RunCommand(WpaCliLine(" -i", "reconnect "), &m_struWpaCliPid) != 0) {
        StopSupplicantAfterFailure();
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    WifiClock::sleep(2);
    // The supplicant re-reads the file and joins the network.
    if (RunCommand(WpaCliLine(" -i", "reconfigure "), &m_struWpaCliPid) != 0) {
        StopSupplicantAfterFailure();
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    WIFI_LOG("m_struWpaSupplicantPid=%d, m_struWpaCliPid=%d", m_struWpaSupplicantPid, m_struWpaCliPid);
    // The worker's fields may be set right up to its start and beyond, since its first step is to
    // lock the mutex that is held here until the return.
    m_bConnectNotify = true;
    m_pfnConnectCallback = callback;
    m_bConnectRunning = true;
    const int created = WifiWorkerThread::start(ApConnectReult, this, "ApConnectReult", &m_connectThread);
    if (created != 0) {
        WIFI_LOG("pthread_create() fail(%d)\n", created);
        // Undone so that the next request is not refused as busy. The supplicant and wpa_cli keep
        // running and are used again.
        m_bConnectNotify = false;
        m_pfnConnectCallback = nullptr;
        m_bConnectRunning = false;
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    return QUMO_NETWORK_WIFI_OK;
}

int32_t RtUtil::ConnectToApViaWps(network_if_info_s, network_wifi_wps_info_s wpsInfo,
                                  NETWORK_WIFI_WPS_CONNECT_CALLBACK callback)
{
    // Held as unsigned, so a negative value turns into a very large one and fails the upper bound.
    // RunWpsCommand relies on this check, as its last branch takes every remaining kind for a PIN
    // with a BSSID.
    const uint32_t kind = wpsInfo.wpsType;
    if (kind < QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON || kind > QUMO_NETWORK_WIFI_WPS_PIN_BSSID) {
        WIFI_LOG("Invalid WPS connect type (%d)\n", static_cast<int>(kind));
        return QUMO_NETWORK_WIFI_ERR_INTERFACE;
    }
    // The PIN goes unquoted into a command line, so only digits may pass. A push button request
    // carries none and is not checked.
    if (kind != QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON
        && !WifiInputCheck::isDigitPin(wpsInfo.pin, sizeof wpsInfo.pin)) {
        WIFI_LOG("WPS PIN is not a number\n");
        return QUMO_NETWORK_WIFI_ERR_DATA;
    }
    // WPS takes over from a connection in progress; its worker ends without calling back.
    StopConnectWorker();

    WIFI_LOG("%s():()%d", __func__, __LINE__);
    // Locked only now, because StopConnectWorker takes the mutex itself and joins a thread that
    // needs it.
    PthreadLock lock(&m_mutex);
    WIFI_LOG("%s():()%d", __func__, __LINE__);
    if (m_bFinalizeCheck) {
        WIFI_LOG("Wireless control is finalizing. Do not recover ip\n");
        return QUMO_NETWORK_WIFI_ERR_FINALIZING;
    }
    // Written even if the supplicant already runs; the reconfigure request below then makes it
    // drop its old networks and load this text.
    int32_t result = GenWpsWpaSupplicantConf();
    if (result == QUMO_NETWORK_WIFI_OK)
        result = MarkConnectStart();
    if (result == QUMO_NETWORK_WIFI_OK)
        result = StartSupplicantIfStopped();
    if (result != QUMO_NETWORK_WIFI_OK)
        return result;
    WifiClock::sleep(1);
    if (StartWpaCliDaemonIfStopped() != QUMO_NETWORK_WIFI_OK)
        StopBothAfterFailure();
    if (RunCommand(WpaCliLine(" -i", "reconnect "), &m_struWpaCliPid) != 0) {
        StopSupplicantAfterFailure();
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    WifiClock::sleep(1);
    if (RunCommand(WpaCliLine(" -i", "reconfigure "), &m_struWpaCliPid) != 0) {
        StopSupplicantAfterFailure();
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    WifiClock::sleep(1);
    // A failed request still starts the worker: the caller learns the outcome from its callback.
    RunWpsCommand(wpsInfo);

    m_bConnectNotify = true;
    m_pfnWpsConnectCallback = callback;
    m_bConnectRunning = true;
    const int created = WifiWorkerThread::start(WpsApConnectReult, this, "WpsApConnectReult",
                                                &m_connectThread);
    if (created != 0) {
        WIFI_LOG("pthread_create() fail(%d)\n", created);
        m_bConnectNotify = false;
        m_pfnWpsConnectCallback = nullptr;
        m_bConnectRunning = false;
        return QUMO_NETWORK_WIFI_ERR_PROCESS;
    }
    return QUMO_NETWORK_WIFI_OK;
}

// The PIN never shows in the logged command line.
int32_t RtUtil::RunWpsCommand(const network_wifi_wps_info_s& wpsInfo)
{
    // These requests are short-lived, so their process ids are not kept.
    int scratchId = 0;
    int32_t result;
    if (wpsInfo.wpsType == QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON) {
        result = RunCommand(WpaCliLine(" -i", "wps_pbc"), &scratchId);
    } else if (wpsInfo.wpsType == QUMO_NETWORK_WIFI_WPS_PIN_ANY) {
        // The output goes to a file of its own. The masked line is built a second time for the log
        // only.
        result = RunCommandInto(WpaCliLine(" -i", std::string("wps_pin any ") + wpsInfo.pin),
                                WifiPaths::wpsPinCode(), std::string(), &scratchId,
                                WpaCliLine(" -i", std::string("wps_pin any ") + kMaskedPin));
    } else {
        // Six bytes as two hex digits each, five colons and the terminating zero make 12 + 5 + 1 =
        // 18, as in 00:1a:2b:3c:4d:5e.
        char bssid[18];
        const unsigned char* mac = wpsInfo.bssid.addr;
        std::snprintf(bssid, sizeof bssid, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                      mac[3], mac[4], mac[5]);
        const std::string request = std::string("wps_pin ") + bssid + " ";
        result = RunCommand(WpaCliLine(" -i", request + wpsInfo.pin), &scratchId,
                            WpaCliLine(" -i", request + kMaskedPin));
    }
    if (result != 0)
        StopBothAfterFailure();
    return result;
}

// Ends a connection attempt without a callback and returns once its thread is gone. It must be
// called without the mutex, for the same reason as TerminateAllThread.
void RtUtil::StopConnectWorker()
{
    pthread_t worker;
    {
        PthreadLock lock(&m_mutex);
        m_bConnectNotify = false;
        m_bConnectRunning = false;
        worker = WifiWorkerThread::take(&m_connectThread);
    }
    WifiWorkerThread::join(worker);
}

void* RtUtil::ApConnectReult(void* util)
{
    RtUtil* self = static_cast<RtUtil*>(util);
    network_if_info_s ifInfo;
    NETWORK_WIFI_AP_CONNECT_CALLBACK callback;
    {
        // Waits until the request that started this thread has finished its setup. The copies are
        // needed because EndConnectWorker clears the callback members before the call is made.
        PthreadLock lock(&self->m_mutex);
        ifInfo = self->m_struIfInfo;
        callback = self->m_pfnConnectCallback;
    }
    int32_t result = QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_FAIL;
    // The function passed here runs with the mutex held, so it may use only methods that do not
    // lock.
    const bool notify = self->RunConnectPasses(kConnectPassLimit, [self] {
        self->StoreCurrentAPInfoAfterConnect();
        self->StoreCurrentAPInfo();
        return static_cast<int32_t>(QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECTED);
    }, &result);
    // Called without the mutex, so the callback may use requests that lock, such as
    // GetCurrentConnectedApInfo.
    if (notify && callback)
        callback(ifInfo, static_cast<QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_RESULT_e>(result));
    return nullptr;
}

void* RtUtil::WpsApConnectReult(void* util)
{
    RtUtil* self = static_cast<RtUtil*>(util);
    network_if_info_s ifInfo;
    NETWORK_WIFI_WPS_CONNECT_CALLBACK callback;
    {
        PthreadLock lock(&self->m_mutex);
        ifInfo = self->m_struIfInfo;
        callback = self->m_pfnWpsConnectCallback;
    }
    // Zeroed, so that after a failed attempt the callback receives an empty name and login.
    qumo_network_wifi_connect_info_s obtained = {};
    int32_t result = QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_FAIL;
    const bool notify = self->RunConnectPasses(kWpsConnectPassLimit, [self, &obtained] {
        unsigned char* ssid = reinterpret_cast<unsigned char*>(obtained.ssid);
        const int32_t parsed = self->ParseLoginInfo(ssid, sizeof obtained.ssid, &obtained.loginInfo);
        WifiLog::plain("xxx parsing done xxxxxx \r");
        if (parsed != QUMO_NETWORK_WIFI_OK)
            WIFI_LOG("pRtUtil->ParseLoginInfo() fail\n");
        // With WPS the network name is known only now; it has to be stored before the scan list is
        // searched for it.
        self->StoreCurrentAPSSID(obtained);
        self->StoreCurrentAPInfoAfterConnect();
        // The link is up either way. The second value tells the caller that the name and login
        // could not be read back from the configuration.
        return static_cast<int32_t>(parsed == QUMO_NETWORK_WIFI_OK
                                        ? QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECTED
                                        : QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECTED_LOGIN_UNKNOWN);
    }, &result);
    if (notify && callback)
        callback(ifInfo, static_cast<QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_RESULT_e>(result),
                 reinterpret_cast<unsigned char*>(obtained.ssid), obtained.loginInfo);
    return nullptr;
}

// The passes both connect workers share: once a second, with the mutex held, look for the
// success line. Returns whether the worker should call back (false once stopped).
bool RtUtil::RunConnectPasses(int passLimit, const std::function<int32_t()>& onConnected, int32_t* result)
{
    // The counter is raised only at the end of a pass without success. With a limit of 30 it
    // reaches 31 after 31 such passes, and the next one gives up.
    for (int pass = 0;;) {
        // Slept without the lock, so that a stopping method can clear the running flag meanwhile.
        WifiClock::sleep(1);
        PthreadLock lock(&m_mutex);
        // With update_config=1 the supplicant saves the configuration, keys included, with its
        // own mode (after WPS above all): the file is made owner-only again at every pass.
        DeviceFile::keepOwnerOnly(WifiPaths::supplicantConf());
        if (!m_bConnectRunning)
            return false;
        if (pass > passLimit) {
            WIFI_LOG("m_struWpaCliPid=%d, m_struWpaSupplicantPid=%d\n", m_struWpaCliPid,
                     m_struWpaSupplicantPid);
            // Only wpa_cli is killed on a timeout. The supplicant keeps its id, so the next
            // connection uses it again.
            const int32_t killed = TerminateWpaCli();
            if (killed != QUMO_NETWORK_WIFI_OK)
                WIFI_LOG("pRtUtil->TerminateWpaCli() fail(%d)\n", killed);
            EndConnectWorker();
            *result = QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_FAIL;
            // EndConnectWorker leaves this flag alone, and it is read before the lock is released
            // on return.
            return m_bConnectNotify;
        }
        const std::string line = DeviceFile::firstLine(WifiPaths::connectEventLog());
        WIFI_LOG("readLine=%s", line.c_str());
        if (line.find(kConnectedDone) != std::string::npos) {
            *result = onConnected();
            // Follows onConnected, so the network's entry is already stored when the class counts
            // as free for a new connection.
            EndConnectWorker();
            return m_bConnectNotify;
        }
        ++pass;
    }
}

// Called by the worker with the mutex held. Normal and WPS connections share one handle and one
// running flag, so both callbacks are cleared, whichever kind has ended.
void RtUtil::EndConnectWorker()
{
    WifiWorkerThread::releaseOwn(&m_connectThread);
    m_bConnectRunning = false;
    m_pfnConnectCallback = nullptr;
    m_pfnWpsConnectCallback = nullptr;
}

int32_t RtUtil::DisconnectFromAp()
{
    int32_t result;
    pthread_t worker;
    {
        PthreadLock lock(&m_mutex);
        m_bConnectNotify = false;
        m_bConnectRunning = false;
        int scratchId = 0;
        // Sent before wpa_cli is killed below, since killall hits one-shot requests too. Its own
        // result is ignored; the method returns that of the kill.
        RunCommand(WpaCliLine(" -i", "disconnect"), &scratchId);
        result = TerminateWpaCli();
        if (result != QUMO_NETWORK_WIFI_OK)
            WIFI_LOG("TerminateWpaCli() fail(%d)\n", result);
        worker = WifiWorkerThread::take(&m_connectThread);
    }
    // The supplicant is left running, and the next connection wakes it with reconnect. The join
    // again comes after the mutex is released.
    WifiWorkerThread::join(worker);
    return result;
}
