// The configuration file for every kind of security, checked against the exact text and read
// by Debian's real wpa_supplicant; the safe forms for names and keys it cannot hold as given;
// and reading back the file that wpa_supplicant itself writes after WPS.
#include "real_wpa_supplicant.h"
#include "supplicant_conf_reader.h"
#include "wifi_device_root.h"
#include "wifi_test_records.h"

#include <gtest/gtest.h>
#include <wlandongle.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace {

typedef Qumo_Network_Wifi_Rt_Util_7601 RtUtil;
const char kConf[] = "/dev/shm/wpa_supplicant.conf";
// 64 hex digits, a 32-byte key: this form goes into the file without quotes, while a pass phrase
// of 8 to 63 characters is quoted.
const std::string kHexKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

std::vector<unsigned char> bytesOf(const std::string& text) { return { text.begin(), text.end() }; }

// Takes two digits per byte, so "0123" gives 0x01 and 0x23. The text must be hex of even length:
// std::stoul throws when a pair starts with no digit, and a lone last digit would become a byte of
// its own.
std::vector<unsigned char> bytesOfHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

class SupplicantConfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(RealWpaSupplicant::program("wpa_supplicant").empty())
            << "Debian's wpasupplicant package is required (scripts/install-deps.sh)";
        // No fakes here: PATH stays as it was, so the installed wpa_supplicant is the one that
        // runs.
        m_root = std::make_unique<WifiDeviceRoot>(false);
    }
    // release() is true only when the processes started by the test have ended in time, so a
    // supplicant left running fails the test that started it.
    void TearDown() override { EXPECT_TRUE(m_root->release()); }

    // Returns the generator's own status, which the tests below pin down: 0 when the file is
    // written, -10 when the name or key is refused, -7 when a link stands in the file's place.
    int32_t generate(const std::string& ssid, const network_wifi_login_info_s& login)
    {
        qumo_network_wifi_connect_info_s info = connectInfo(ssid, login);
        return RtUtil::GetInstance()->GenWpaSupplicantConf(reinterpret_cast<unsigned char*>(info.ssid),
                                                           info.loginInfo);
    }
    // The control directory lies under the private root, whose name differs from test to test, so
    // the expected text has to be built at run time.
    std::string baseText() const
    {
        return "ctrl_interface=" + m_root->path("/var/run/wpa_supplicant") + "\nupdate_config=1\n";
    }
    // Reads the file as it is at the moment of the call, so the configuration must be generated
    // first. Each call makes a new instance, owned by the caller.
    std::unique_ptr<RealWpaSupplicant> readByRealSupplicant() const
    {
        return std::make_unique<RealWpaSupplicant>(m_root->path(kConf), m_root->path("/supplicant.out"));
    }
    // Keeps the permission bits and drops the file type. The record starts zeroed, so a missing
    // file gives mode 0 and fails a comparison with 0600.
    mode_t confMode() const
    {
        struct stat st = {};
        stat(m_root->path(kConf).c_str(), &st);
        return st.st_mode & 0777;
    }

    std::unique_ptr<WifiDeviceRoot> m_root;
};

// One row of input with two independent expectations: the text the generator must write, and the
// key the real parser must take from it. An empty keyLabel means the network has no key to
// compare.
struct SecurityCase {
    const char* name;
    network_wifi_login_info_s login;
    std::string block;              // lines after the SSID line
    std::string keyLabel;           // how wpa_supplicant -dd names the key it parsed
    std::vector<unsigned char> key; // the bytes it must have taken
};

TEST_F(SupplicantConfTest, EverySecurityTypeWritesItsLinesAndTheRealSupplicantReadsThem)
{
    // The longest pass phrase WPA allows; with one more character the key has to be 64 hex digits.
    const std::string passphrase63(63, 'p');
    // loginFor takes security type, pairwise cipher, key management, key and, for WEP, the key
    // index. For example (3, 2, 1, kHexKey) gives proto=WPA, pairwise=TKIP, key_mgmt=WPA-PSK and a
    // bare psk. With key management 0 the psk line is left out even though a key was given, and
    // the unknown type 7 leaves just the SSID line in the block.
    const SecurityCase cases[] = {
        { "WPA2 pass phrase", wpa2Passphrase("pass-phrase1"),
          "    proto=WPA2\n    key_mgmt=WPA-PSK\n    pairwise=CCMP\n    psk=\"pass-phrase1\"\n"
          "    auth_alg=OPEN \n",
          "PSK (ASCII passphrase)", bytesOf("pass-phrase1") },
        { "WPA hex key", loginFor(3, 2, 1, kHexKey),
          "    proto=WPA\n    key_mgmt=WPA-PSK\n    pairwise=TKIP\n    psk=" + kHexKey + "\n"
          "    auth_alg=OPEN \n",
          "PSK", bytesOfHex(kHexKey) },
        { "63-character pass phrase", loginFor(4, 2, 1, passphrase63),
          "    proto=WPA2\n    key_mgmt=WPA-PSK\n    pairwise=TKIP\n    psk=\"" + passphrase63 + "\"\n"
          "    auth_alg=OPEN \n",
          "PSK (ASCII passphrase)", bytesOf(passphrase63) },
        { "comment sign inside a pass phrase", wpa2Passphrase("my #1 secret"),
          "    proto=WPA2\n    key_mgmt=WPA-PSK\n    pairwise=CCMP\n    psk=\"my #1 secret\"\n"
          "    auth_alg=OPEN \n",
          "PSK (ASCII passphrase)", bytesOf("my #1 secret") },
        { "WPA without key management", loginFor(3, 9, 0, "ignored-key"),
          "    proto=WPA\n    pairwise=NONE\n    auth_alg=OPEN \n", "", {} },
        { "WEP key index 2", loginFor(2, 0, 0, "abcde", 2),
          "    key_mgmt=NONE\n    wep_key2=\"abcde\"\n    wep_tx_keyidx=2\n    auth_alg=SHARED\n",
          "wep_key2", bytesOf("abcde") },
        { "open", loginFor(1, 0, 0, ""), "    key_mgmt=NONE\n", "", {} },
        { "unknown type 7", loginFor(7, 4, 1, "pass-phrase1"), "", "", {} },
    };
    for (const SecurityCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, generate("HomeNet", c.login));
        // The whole file is compared, so an extra line or a changed space fails too, such as the
        // one after "auth_alg=OPEN".
        EXPECT_EQ(baseText() + "network={\n    ssid=\"HomeNet\"\n" + c.block + "}\n", m_root->read(kConf));
        // The file holds the key in readable form, so only its owner may have access.
        EXPECT_EQ(0600u, confMode());

        // Matching text alone does not prove that wpa_supplicant understands it; this checks the
        // meaning. The instance goes out of scope at the end of the round, before the next file is
        // generated.
        auto supplicant = readByRealSupplicant();
        ASSERT_TRUE(supplicant->accepted()) << supplicant->output();
        EXPECT_EQ(bytesOf("HomeNet"), supplicant->parsedBytes("ssid"));
        if (!c.keyLabel.empty()) {
            EXPECT_EQ(c.key, supplicant->parsedBytes(c.keyLabel));
        }
    }
}

// This is the starting point for WPS: no network block yet, but update_config=1, which lets
// wpa_supplicant store the network it obtains.
TEST_F(SupplicantConfTest, BaseFileHoldsOnlyTheGlobalLines)
{
    ASSERT_EQ(0, RtUtil::GetInstance()->GenWpsWpaSupplicantConf());
    EXPECT_EQ(baseText(), m_root->read(kConf));
    auto supplicant = readByRealSupplicant();
    EXPECT_TRUE(supplicant->accepted()) << supplicant->output();
}

// A quote, a line break or another control character, 0x7f included, switches the name to unquoted
// hex. Bytes from 0x80 up do not: the two UTF-8 bytes of the accented letter stay inside the
// quotes, and an empty name stays a quoted empty string.
TEST_F(SupplicantConfTest, NamesTheQuotedFormCannotHoldAreWrittenInHex)
{
    struct NameCase {
        std::string ssid;
        std::string line;
    };
    // In the first row the quotes are the bytes 22, so the name becomes 73 61 79 20 22 68 69 22.
    const NameCase cases[] = {
        { "say \"hi\"", "    ssid=7361792022686922\n" },
        { "two\nlines", "    ssid=74776f0a6c696e6573\n" },
        { "tab\there", "    ssid=7461620968657265\n" },
        { "bell\a", "    ssid=62656c6c07\n" },
        { "del\x7f", "    ssid=64656c7f\n" },
        { "Caf\xc3\xa9", "    ssid=\"Caf\xc3\xa9\"\n" },
        { "", "    ssid=\"\"\n" },
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.ssid);
        ASSERT_EQ(0, generate(c.ssid, wpa2Passphrase("pass-phrase1")));
        const std::string text = m_root->read(kConf);
        // Searching with both neighbouring lines proves that the name fills exactly one line at
        // the start of the block.
        EXPECT_NE(std::string::npos, text.find("network={\n" + c.line + "    proto=WPA2\n"));
        // Two global lines, the opening line, the SSID, five security lines and the closing brace
        // make 10. A raw line break in the name would make it 11.
        EXPECT_EQ(10, std::count(text.begin(), text.end(), '\n'));

        auto supplicant = readByRealSupplicant();
        ASSERT_TRUE(supplicant->accepted()) << supplicant->output();
        // Decoding must give back the original bytes, whichever form was written.
        EXPECT_EQ(bytesOf(c.ssid), supplicant->parsedBytes("ssid"));
    }
}

// A refusal must come before the old file is touched: a half-written or emptied file would lose
// the last working configuration.
TEST_F(SupplicantConfTest, KeysTheFileCannotHoldAreRefusedAndTheFileIsLeftAlone)
{
    struct RefusedCase {
        const char* name;
        std::string ssid;
        network_wifi_login_info_s login;
    };
    // Starts as a normal WPA2 record, then every byte of the key array is filled, so no zero ends
    // the key. The generator has to stop at the array's size instead of reading on.
    network_wifi_login_info_s unterminatedKey = wpa2Passphrase("");
    std::memset(unterminatedKey.key, 'k', sizeof unterminatedKey.key);
    // Several rows sit just past a limit: 7 characters where a pass phrase needs 8, index 4 where
    // WEP has keys 0 to 3, and 33 bytes where an SSID holds 32. The 64 letters z are too long for
    // a pass phrase and are not hex either.
    const RefusedCase cases[] = {
        { "double quote in a pass phrase", "HomeNet", wpa2Passphrase("pass\"word#1") },
        { "line break in a pass phrase", "HomeNet", wpa2Passphrase("pass\nword1") },
        { "control character in a pass phrase", "HomeNet", wpa2Passphrase("pass\x01word") },
        { "pass phrase of 7 characters", "HomeNet", wpa2Passphrase("passwor") },
        { "64 characters that are not hex", "HomeNet", wpa2Passphrase(std::string(64, 'z')) },
        { "WEP key of 17 characters", "HomeNet", loginFor(2, 0, 0, std::string(17, 'w')) },
        { "double quote in a WEP key", "HomeNet", loginFor(2, 0, 0, "ab\"cd") },
        { "line break in a WEP key", "HomeNet", loginFor(2, 0, 0, "ab\ncd") },
        { "WEP key index 4", "HomeNet", loginFor(2, 0, 0, "abcde", 4) },
        { "key without its terminating zero", "HomeNet", unterminatedKey },
        { "SSID of 33 bytes", std::string(33, 's'), wpa2Passphrase("pass-phrase1") },
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, so a row that did overwrite the file cannot affect the next
        // one.
        m_root->write(kConf, "previous\n");
        EXPECT_EQ(-10, generate(c.ssid, c.login));
        EXPECT_EQ("previous\n", m_root->read(kConf));
    }
}

// Both generators must fail with -7 rather than follow a symbolic link at the file's path, and
// what the link points to must keep its content.
TEST_F(SupplicantConfTest, FileIsNeverWrittenThroughAPlantedLink)
{
    // The target lies inside the private root too, so a failing test damages nothing outside it.
    const std::string target = m_root->path("/elsewhere");
    m_root->write("/elsewhere", "keep me\n");
    std::filesystem::create_symlink(target, m_root->path(kConf));

    EXPECT_EQ(-7, RtUtil::GetInstance()->GenWpsWpaSupplicantConf());
    EXPECT_EQ(-7, generate("HomeNet", wpa2Passphrase("pass-phrase1")));
    EXPECT_EQ("keep me\n", m_root->read("/elsewhere"));
}

TEST_F(SupplicantConfTest, LooseModeOfAnOlderFileIsTightened)
{
    m_root->write(kConf, "old\n");
    // Set explicitly because the mode of a new file depends on the umask. Opening an existing file
    // for writing keeps its old mode, so the generator has to tighten it itself.
    chmod(m_root->path(kConf).c_str(), 0644);
    ASSERT_EQ(0, generate("HomeNet", wpa2Passphrase("pass-phrase1")));
    EXPECT_EQ(0600u, confMode());
}

// What WPS leaves behind is written by wpa_supplicant itself; here the real one stores networks
// given over its control interface and saves its configuration.
TEST_F(SupplicantConfTest, NetworkStoredByTheRealSupplicantIsReadBack)
{
    // The settings are pairs of field and value for set_network, in wpa_supplicant's own syntax:
    // text carries its quotes, hex does not. The other members are what ParseLoginInfo must make
    // of the saved file.
    struct StoredCase {
        const char* name;
        std::vector<std::vector<std::string>> settings;
        std::string ssid;
        uint32_t securityType;
        uint32_t cipher;
        std::string key;
    };
    // RSN is wpa_supplicant's other name for WPA2, hence type 4 with cipher 4 for CCMP; WPA with
    // TKIP gives 3 and 2. The hex name 43 61 66 c3 a9 must come back as plain bytes.
    const StoredCase cases[] = {
        { "quoted name and pass phrase",
          { { "ssid", "\"WpsNet\"" }, { "psk", "\"wps-pass-123\"" }, { "proto", "RSN" },
            { "key_mgmt", "WPA-PSK" }, { "pairwise", "CCMP" } },
          "WpsNet", 4, 4, "wps-pass-123" },
        { "name in hex and a 64-digit key",
          { { "ssid", "436166c3a9" }, { "psk", kHexKey }, { "proto", "WPA" }, { "key_mgmt", "WPA-PSK" },
            { "pairwise", "TKIP" } },
          "Caf\xc3\xa9", 3, 2, kHexKey },
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The base file comes first because it names the control directory used below and sets
        // update_config=1, without which save_config is refused.
        ASSERT_EQ(0, RtUtil::GetInstance()->GenWpsWpaSupplicantConf());
        {
            auto supplicant = readByRealSupplicant();
            ASSERT_TRUE(supplicant->accepted()) << supplicant->output();
            const std::string ctrl = m_root->path("/var/run/wpa_supplicant");
            // The reply is the new network's id. It is 0 because the base file holds no network,
            // and the set_network calls below rely on that.
            ASSERT_EQ("0\n", supplicant->cli(ctrl, { "add_network" }));
            for (const auto& setting : c.settings)
                ASSERT_EQ("OK\n", supplicant->cli(ctrl, { "set_network", "0", setting[0], setting[1] }));
            ASSERT_EQ("OK\n", supplicant->cli(ctrl, { "save_config" }));
        }
        // wpa_supplicant indents with a tab, the generator with four spaces. Finding the tab
        // proves that the file about to be parsed is the one wpa_supplicant saved.
        ASSERT_NE(std::string::npos, m_root->read(kConf).find("\n\tpairwise="));

        // Room for the longest SSID, 32 bytes, and the terminating zero.
        unsigned char ssid[33];
        network_wifi_login_info_s login = {};
        ASSERT_EQ(0, RtUtil::GetInstance()->ParseLoginInfo(ssid, sizeof ssid, &login));
        EXPECT_EQ(c.ssid, reinterpret_cast<const char*>(ssid));
        EXPECT_EQ(c.securityType, login.securityType);
        EXPECT_EQ(1u, login.keyMgmt);
        EXPECT_EQ(c.cipher, login.pairwiseCipher);
        EXPECT_EQ(c.key, login.key);
        // The length leaves out the terminating zero: 12 for the pass phrase, 64 for the hex key.
        EXPECT_EQ(c.key.size(), login.keyLength);
    }
}

TEST_F(SupplicantConfTest, ReadingBackHandlesShortBuffersMissingFieldsAndBadFiles)
{
    // Has no proto, pairwise or psk line, so those fields have nothing to be filled from.
    const std::string block = "network={\n\tssid=\"WpsNetwork\"\n\tkey_mgmt=WPA-PSK\n}\n";
    m_root->write(kConf, "ctrl_interface=/x\nupdate_config=1\n\n" + block);

    unsigned char shortSsid[5];
    // Values the file does not contain, so a field that parsing overwrites can be told from one it
    // leaves alone.
    network_wifi_login_info_s login = loginFor(9, 9, 0, "caller's key");
    ASSERT_EQ(0, RtUtil::GetInstance()->ParseLoginInfo(shortSsid, sizeof shortSsid, &login));
    // Five bytes hold four characters and the zero: a long name is cut and terminated, and the
    // call still succeeds.
    EXPECT_STREQ("WpsN", reinterpret_cast<const char*>(shortSsid));
    EXPECT_EQ(1u, login.keyMgmt);
    EXPECT_EQ(9u, login.securityType);  // no proto line: the caller's value stays
    EXPECT_STREQ("caller's key", login.key);

    // In order: no network block, a block that is never closed, a proto value that is not known,
    // and a block line that is no field.
    const char* const refused[] = {
        "ctrl_interface=/x\nupdate_config=1\n",
        "network={\n",
        "network={\n\tssid=\"WpsNet\"\n\tproto=FOO\n}\n",
        "network={\n\tnot an ssid line\n}\n",
    };
    for (const char* file : refused) {
        SCOPED_TRACE(file);
        m_root->write(kConf, file);
        unsigned char ssid[33];
        EXPECT_EQ(-10, RtUtil::GetInstance()->ParseLoginInfo(ssid, sizeof ssid, &login));
        // The text entry point must agree with the one that reads the file.
        EXPECT_EQ(-10, SupplicantConfReader::parseLoginInfoText(file, ssid, sizeof ssid, &login));
    }
    unsigned char fromText[5];
    // Filled again, since the refused rounds above used the same record. This time the block is
    // parsed alone, without the global lines before it.
    login = loginFor(9, 9, 0, "caller's key");
    ASSERT_EQ(0, SupplicantConfReader::parseLoginInfoText(block, fromText, sizeof fromText, &login));
    EXPECT_STREQ("WpsN", reinterpret_cast<const char*>(fromText));
    EXPECT_EQ(1u, login.keyMgmt);
    EXPECT_EQ(9u, login.securityType);
}

} // namespace
