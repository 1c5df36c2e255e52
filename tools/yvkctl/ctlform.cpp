/*
 * Holds the table of forms and turns the operands of each into a request. makeForms() fills the
 * table, all() hands it out, find() picks the entry for the typed words, and usage() writes the
 * help from the same entries. A build function reads its operands through CtlArguments, which
 * remembers a bad operand and goes on, so the request it returns counts only if ok() still holds
 * afterwards. The forms that print a record have no build function.
 */
#include "ctlform.h"

#include "ipc/apmcontrolprotocol.h"
#include "ipc/webappmgrprotocol.h"
#include "webappmgr/webappmgr.h"

#include <algorithm>

namespace {
using A = CtlArguments;
// Serves both the query form without SIZE and running-app.
constexpr uint32_t kDefaultQuerySize = 256;
// Room for every stage of a launch with a long application name.
constexpr uint32_t kTimelineQuerySize = 1024;

// Requests carry unsigned numbers, so a negative value travels as its two's complement: -1 becomes
// 4294967295.
uint32_t word(int32_t value)
{
    return static_cast<uint32_t>(value);
}

// The code is the only number of a command; its arguments travel as one text, with '^' between the
// fields.
IpcRequest command(int32_t code, std::string args = std::string())
{
    return IpcRequest(WebAppMgrProtocol::Command, {word(code)}, std::move(args));
}

// The size must stay the second number, because CtlClient::perform() reads it back with number(1).
IpcRequest query(int32_t code, uint32_t size)
{
    return IpcRequest(WebAppMgrProtocol::Query, {word(code), size});
}

// "first^second" from two numeric operands.
std::string numberPair(A& a, const char* first, const char* second)
{
    // Both operands are parsed as numbers, so neither can bring in a '^' of its own: "resize 1280
    // 720" sends "1280^720".
    return std::to_string(a.integer(0, first)) + '^' + std::to_string(a.integer(1, second));
}

// The name, or name^url when a URL is given.
std::string nameAndUrl(A& a)
{
    // Both parts go through field(), because a '^' inside the name would move the border between
    // name and URL: "a^b" would look like name a with URL b. The name is read in a statement of
    // its own, so its error is reported before one in the URL.
    const std::string name = a.field(0, "NAME");
    return a.has(1) ? name + '^' + a.field(1, "URL") : name;
}

// 1 for "get", 0 for "lose".
uint32_t granted(A& a, const char* name)
{
    // choice() gives 0 for "get" and 1 for "lose", and the subtraction turns them into 1 and 0. A
    // wrong word also gives 1, but the failure is recorded by then and the request is dropped.
    return 1 - a.choice(0, name, {"get", "lose"});
}

// Numbers and text are both optional, so each kind passes just what it carries: focus a number,
// notify a text, destroy neither.
IpcRequest apm(char kind, std::vector<uint32_t> numbers = {}, std::string text = std::string())
{
    return IpcRequest(kind, std::move(numbers), std::move(text));
}

// The values of an entry follow the field order of CtlForm: words, operands, summary, least and
// greatest operand count, target, printsAnswer, build. Yvkctl::run() checks the count before it
// calls build, so a build function may take the required operands as present. An optional one is
// either tested with has() or read with text(), which gives an empty string when it is missing;
// this is how "close" without NAME comes to mean the current application.
std::vector<CtlForm> makeForms()
{
    using namespace WebAppMgrProtocol;
    const CtlTarget service = CtlTarget::Service;
    const CtlTarget manager = CtlTarget::ApplicationManager;
    return {
        {{"command"}, "CODE [ARGS]", "send command CODE with its argument string (fields joined by ^)",
         1, 2, service, false, [](A& a) { return command(a.integer(0, "CODE"), a.text(1)); }},
        {{"query"}, "CODE [SIZE]", "print the answer to query CODE in a buffer of SIZE bytes (default 256)",
         1, 2, service, true, [](A& a) {
             // A SIZE above kMaxQuerySize is refused with a message, not cut down to the limit.
             return query(a.integer(0, "CODE"), a.has(1) ? a.unsignedNumber(1, "SIZE", kMaxQuerySize) : kDefaultQuerySize);
         }},
        {{"load-page"}, "URI INDEX", "load URI into the window at INDEX of the window list", 2, 2, service, false,
         [](A& a) { return IpcRequest(LoadPage, {word(a.integer(1, "INDEX"))}, a.text(0)); }},
        {{"unload-page"}, "INDEX", "load about:blank into the window at INDEX", 1, 1, service, false,
         [](A& a) { return IpcRequest(UnloadPage, {word(a.integer(0, "INDEX"))}); }},
        {{"page-visible"}, "0|1 INDEX", "hide (0) or show (1) the window at INDEX", 2, 2, service, false,
         [](A& a) { return IpcRequest(PageVisible, {a.choice(0, "visibility", {"0", "1"}), word(a.integer(1, "INDEX"))}); }},
        {{"key"}, "TYPE SYMBOL MODIFIERS LAYER", "key event with DirectFB values (obsolete callback)", 4, 4, service, false,
         [](A& a) {
             // The elements of a braced list are evaluated from left to right, so with several bad
             // operands the leftmost one is reported.
             return IpcRequest(Key, {a.unsignedNumber(0, "TYPE"), a.unsignedNumber(1, "SYMBOL"),
                                     a.unsignedNumber(2, "MODIFIERS"), word(a.integer(3, "LAYER"))});
         }},
        {{"mouse"}, "V1 V2 V3 V4 V5 V6 LAYER", "mouse event: six unsigned values and a layer (obsolete callback)",
         7, 7, service, false, [](A& a) {
             // The six values are unsigned and take 0x notation; LAYER is signed and decimal only.
             return IpcRequest(Mouse, {a.unsignedNumber(0, "V1"), a.unsignedNumber(1, "V2"), a.unsignedNumber(2, "V3"),
                                       a.unsignedNumber(3, "V4"), a.unsignedNumber(4, "V5"), a.unsignedNumber(5, "V6"),
                                       word(a.integer(6, "LAYER"))});
         }},
        {{"launch"}, "NAME [URL]", "start application NAME, at URL if given (command 3)", 1, 2, service, false,
         [](A& a) { return command(E_WEBAPPMGR_COMMAND_LAUNCH_APP, nameAndUrl(a)); }},
        {{"close"}, "[NAME]", "close application NAME, or the current one (command 12)", 0, 1, service, false,
         [](A& a) { return command(E_WEBAPPMGR_COMMAND_CLOSE_APP, a.text(0)); }},
        {{"resize"}, "W H", "resize the current window (command 13)", 2, 2, service, false,
         [](A& a) { return command(E_WEBAPPMGR_COMMAND_RESIZE_APP, numberPair(a, "W", "H")); }},
        {{"move"}, "X Y", "move the current window (command 14)", 2, 2, service, false,
         [](A& a) { return command(E_WEBAPPMGR_COMMAND_MOVE_APP, numberPair(a, "X", "Y")); }},
        {{"hide"}, "", "hide the current window (command 16)", 0, 0, service, false,
         [](A&) { return command(E_WEBAPPMGR_COMMAND_HIDE_APP); }},
        {{"resolution"}, "W H", "change the UI resolution (command 17)", 2, 2, service, false,
         [](A& a) { return command(E_WEBAPPMGR_COMMAND_CHANGE_UI_RESOLUTION, numberPair(a, "W", "H")); }},
        {{"display-path"}, "PATH", "switch the display path: 0 normal, 1 AV/SV (command 19)", 1, 1, service, false,
         [](A& a) { return command(E_WEBAPPMGR_COMMAND_SET_DISPLAY_PATH, std::to_string(a.integer(0, "PATH"))); }},
        {{"exit-all"}, "", "close every application and wait until all are gone (command 10)", 0, 0, service, false,
         [](A&) { return command(E_WEBAPPMGR_COMMAND_FORCE_EXIT_ALL_APPS); }},
        {{"terminate"}, "", "close every application, then end the launcher (command 21)", 0, 0, service, false,
         [](A&) { return command(E_WEBAPPMGR_COMMAND_TERMINATE_PROCESS); }},
        {{"running-app"}, "", "print the name of the running application (query 1)", 0, 0, service, true,
         [](A&) { return query(E_WEBAPPMGR_QUERY_RUNNING_APP_NAME, kDefaultQuerySize); }},
        {{"timeline"}, "", "print where the latest launch spent its time, in ms (query 3)", 0, 0, service, true,
         [](A&) { return query(E_WEBAPPMGR_QUERY_LAUNCH_TIMELINE, kTimelineQuerySize); }},
        {{"apm", "notify"}, "NAME", "deliver the notify event NAME", 1, 1, manager, false,
         [](A& a) { return apm(ApmControlProtocol::Notify, {}, a.text(0)); }},
        {{"apm", "env"}, "TEXT", "set the environment text (name=value pairs separated by blanks)", 1, 1, manager,
         false, [](A& a) { return apm(ApmControlProtocol::Environment, {}, a.text(0)); }},
        {{"apm", "focus"}, "get|lose", "grant or take away the platform focus", 1, 1, manager, false,
         [](A& a) { return apm(ApmControlProtocol::Focus, {granted(a, "focus")}); }},
        {{"apm", "resource"}, "get|lose", "grant or take away the resources", 1, 1, manager, false,
         [](A& a) { return apm(ApmControlProtocol::Resource, {granted(a, "resource")}); }},
        {{"apm", "destroy"}, "", "tell the launcher to end", 0, 0, manager, false,
         [](A&) { return apm(ApmControlProtocol::Destroy); }},
        {{"apm", "events"}, "", "print the events the launcher posted, one per line: TARGET NAME", 0, 0,
         CtlTarget::EventsLog, false, nullptr},
        {{"apm", "calls"}, "", "print the application-manager calls the launcher made, one per line", 0, 0,
         CtlTarget::CallsLog, false, nullptr},
        {{"deaths"}, "", "print the launcher's deaths the guard recorded, one per line, tab-separated: "
                         "TIME CAUSE APPLICATION URL UPTIME-SECONDS", 0, 0, CtlTarget::DeathsLog, false, nullptr},
    };
}
} // namespace

std::string CtlForm::synopsis() const
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    // A form without operands gets no trailing blank.
    return operands.empty() ? text : text + ' ' + operands;
}

const std::vector<CtlForm>& CtlForm::all()
{
    // Built on the first call and kept until the program ends, so the pointers that find() returns
    // stay valid.
    static const std::vector<CtlForm> forms = makeForms();
    return forms;
}

const CtlForm* CtlForm::find(const std::vector<std::string>& argv, size_t* wordCount)
{
    const CtlForm* found = nullptr;
    for (const CtlForm& form : all()) {
        // The size test must come first: std::equal takes its length from the form's words and
        // would otherwise read past the end of a shorter argv.
        const bool matches = form.words.size() <= argv.size()
            && std::equal(form.words.begin(), form.words.end(), argv.begin());
        // Only a strictly longer match replaces an earlier one. "apm focus get" matches the two
        // words "apm focus" and leaves "get" as the operand, while "apm" alone matches no form.
        if (matches && (!found || form.words.size() > found->words.size()))
            found = &form;
    }
    // Without a match the caller's count is left as it was.
    if (found)
        *wordCount = found->words.size();
    return found;
}

std::string CtlForm::usage()
{
    std::string text =
        "Usage: yvkctl [--timeout SECONDS] FORM [OPERANDS]\n"
        "Drives a running YVKLauncher as the middleware does, through its sockets in the runtime\n"
        "directory ($YVK_RUNTIME_DIR).\n\nForms:\n";
    for (const CtlForm& form : all()) {
        std::string line = "  " + form.synopsis();
        // Summaries start at column 34, or two blanks after a longer synopsis. "  hide" is filled
        // up from 6 to 34 characters, whereas the line for "key" has 33 already and grows to 35.
        line.resize(std::max<size_t>(line.size() + 2, 34), ' ');
        text += line + form.summary + '\n';
    }
    text += "\nOptions:\n"
            "  --timeout SECONDS  how long to wait for the launcher's answer (default 60); a request\n"
            "                     that timed out may still be carried out\n"
            "  --help             this text\n"
            "\nExit status: 0 done; 1 nothing listens, the request was refused or not answered in time;\n"
            "2 malformed input; 3 a query was answered with nothing (none, or it needs a larger SIZE).\n";
    return text;
}
