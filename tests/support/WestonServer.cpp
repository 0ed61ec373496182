/*
 * Runs a private weston as a child process and looks at it from outside. The constructor makes a
 * runtime folder, starts the compositor with its socket there, and returns once it is ready; the
 * destructor restores the environment, stops weston and removes the folder. Scene graphs come from
 * the text of the weston-debug tool, screenshots from a Wayland connection, and pointer input and
 * window pixels from a short-lived X connection. Failures while starting throw, while later
 * queries record a test failure and return something empty.
 */
#include "WestonServer.h"

#include "WaitUntil.h"
#include "WestonClient.h"
#include "XInspect.h"

#include <X11/Xlib.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
constexpr auto StartLimit = std::chrono::seconds(20);
constexpr auto ToolLimit = std::chrono::seconds(10);

// Shared with the scripts that run programs on a private weston.
const char* const ConfigPath = GLPANEL_SOURCE_DIR "/tests/support/weston.ini";

const char* const RuntimeDirectoryPrefix = "glpanel-weston-";

// The folders of test programs that died (killed, so no destructor ran):
// their compositor went with them, removing its socket, but not the folder.
// A folder names its program's pid.
void RemoveFoldersOfDeadPrograms()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
        std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (name.rfind(RuntimeDirectoryPrefix, 0) != 0)
            continue;
        // strtol stops at the first character that is no digit: "glpanel-weston-4321-ab12Cd" gives
        // 4321.
        long pid = std::strtol(name.c_str() + std::strlen(RuntimeDirectoryPrefix), nullptr, 10);
        // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone means it
        // is gone; EPERM would mean it lives under another user, and its folder stays. The test
        // for a positive pid matters because 0 and negative numbers address process groups.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}

std::string NewRuntimeDirectory()
{
    RemoveFoldersOfDeadPrograms();
    // mkdtemp makes it 0700, as libwayland wants XDG_RUNTIME_DIR.
    std::string pattern = (std::filesystem::temp_directory_path()
        / (RuntimeDirectoryPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so afterwards pattern holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a runtime folder for weston: " + std::string(strerror(errno)));
    return pattern;
}

// Keeps the end of a log, where the reason for a failure usually is; the leading dots show that
// something was cut.
std::string Tail(const std::string& text, std::size_t length = 2000)
{
    return text.size() <= length ? text : "..." + text.substr(text.size() - length);
}

// Runs one of weston's tools against the server and gives its output.
// Throws std::runtime_error naming the tool when it does not end well in time.
std::string RunTool(const std::string& program, const std::vector<std::string>& arguments,
    const TEnvironmentChanges& environment)
{
    TChildProcess tool(program, arguments, environment);
    std::optional<TExitStatus> status = tool.WaitForExit(ToolLimit);
    if (!status)
        throw std::runtime_error(program + " did not end within " + std::to_string(ToolLimit.count()) + " s");
    // An end by signal fails just as a non-zero exit code does, and the tool's standard error goes
    // into the message.
    if (!status->Exited || status->Code != 0)
        throw std::runtime_error(program + " " + status->Describe() + ": " + tool.StandardError());
    return tool.StandardOutput();
}

// "(181, 294)" or "(181.5, 294.0)", as weston prints a point.
const std::regex PositionLine(R"(^\s*position: \((-?[0-9.]+), (-?[0-9.]+)\) -> \((-?[0-9.]+), (-?[0-9.]+)\))");
// The description may hold commas and brackets (a window's title): the
// pointer at the end is what closes it.
const std::regex ViewLine(R"(^\s*View \d+ \(role (.*?), PID (-?\d+), surface ID (\d+), (.*), (0x[0-9a-fA-F]+|\(nil\))\):\s*$)");
// Anchored to the line's start, so an indented line or a title containing "Layer 3 " does not
// count as a new layer.
const std::regex LayerLine(R"(^Layer (\d+) )");

// The x11-backend's window: the one of the output's size on the X server
// (it names itself only in _NET_WM_NAME, which the inspection helpers do not read).
Window OutputWindow(Display* display)
{
    // Only direct children of the root are looked at; 0 means that no viewable one has exactly the
    // output's size.
    for (Window window : ChildWindows(DefaultRootWindow(display), display)) {
        TScreenGeometry g = WindowScreenGeometry(window, display);
        if (g.Viewable && g.Width == TWestonServer::OutputWidth && g.Height == TWestonServer::OutputHeight)
            return window;
    }
    return 0;
}

// Rounds to the nearest whole pixel, halves away from zero: "181.5" gives 182 and "-0.5" gives -1.
int Coordinate(const std::string& text) { return static_cast<int>(std::lround(std::stod(text))); }
}

std::string TWestonView::TopLevelTitle() const
{
    // The greedy match runs to the last "' of " in the description, so a title that itself
    // contains a quote is kept whole.
    static const std::regex title(R"(^top-level window '(.*)' of )");
    std::smatch match;
    if (Role != "xdg_toplevel" || !std::regex_search(Description, match, title))
        return {};
    return match[1];
}

std::vector<TWestonView> TWestonSceneGraph::ViewsOf(pid_t pid) const
{
    std::vector<TWestonView> views;
    for (const TWestonView& view : Views)
        if (view.Pid == pid)
            views.push_back(view);
    return views;
}

std::optional<TWestonView> TWestonSceneGraph::Cursor() const
{
    for (const TWestonView& view : Views)
        if (view.IsCursor())
            return view;
    return std::nullopt;
}

std::optional<TWestonView> TWestonSceneGraph::TopLevel(const std::string& title) const
{
    // When several windows share a title, the first in the list, the topmost, is returned.
    for (const TWestonView& view : Views)
        if (view.TopLevelTitle() == title)
            return view;
    return std::nullopt;
}

// Reads line by line, carrying two things forward: the layer that following views belong to, and
// the view that following detail lines describe. Detail lines with no current view are skipped.
TWestonSceneGraph ParseWestonSceneGraph(const std::string& text)
{
    TWestonSceneGraph graph;
    std::istringstream lines(text);
    std::string line;
    int layer = -1;
    // Points into graph.Views, which may move its elements when it grows. That is harmless because
    // the pointer is set anew right after each push_back.
    TWestonView* current = nullptr;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, LayerLine)) {
            layer = std::stoi(match[1]);
            // Until the next view line, nothing may be credited to the last view of the layer
            // above.
            current = nullptr;
        } else if (std::regex_search(line, match, ViewLine)) {
            TWestonView view;
            view.Layer = layer;
            view.Role = match[1];
            view.Pid = static_cast<pid_t>(std::stol(match[2]));
            view.SurfaceId = static_cast<unsigned>(std::stoul(match[3]));
            view.Description = match[4];
            graph.Views.push_back(view);
            current = &graph.Views.back();
        } else if (current && std::regex_search(line, match, PositionLine)) {
            current->Left = Coordinate(match[1]);
            current->Top = Coordinate(match[2]);
            // The line gives two corners, and the size is their difference: "(181, 294) -> (821,
            // 774)" makes a view 640 wide and 480 high.
            current->Width = Coordinate(match[3]) - current->Left;
            current->Height = Coordinate(match[4]) - current->Top;
        } else if (current && line.find("[fully opaque]") != std::string::npos) {
            current->Opaque = true;
        } else if (line.rfind("Output ", 0) == 0) {
            // An output's own section starts here, and its lines must not alter the view before
            // it.
            current = nullptr;
        }
    }
    return graph;
}

TWestonServer::TWestonServer(const std::string& x11Display, TWestonShell shell)
    : FX11Display(x11Display)
{
    // Tells apart several servers started by one program: their socket names end in -0, -1 and so
    // on.
    static std::atomic<int> started { 0 };
    FRuntimeDirectory = NewRuntimeDirectory();
    FSocketName = "glpanel-" + std::to_string(getpid()) + "-" + std::to_string(started++);
    std::vector<std::string> arguments { "--backend=" + std::string(x11Display.empty() ? "headless" : "x11") + "-backend.so",
        std::string("--shell=") + (shell == TWestonShell::Desktop ? "desktop" : "fullscreen") + "-shell.so",
        "--use-pixman", "--debug", "--idle-time=0", "--socket=" + FSocketName, "-c", ConfigPath,
        "--width=" + std::to_string(OutputWidth), "--height=" + std::to_string(OutputHeight) };
    // Nothing of the test's own session may leak in: weston would nest in a
    // compositor named there, and its shell client would inherit the rest.
    TEnvironmentChanges environment { { "XDG_RUNTIME_DIR", FRuntimeDirectory }, { "WAYLAND_DISPLAY", std::nullopt },
        { "WAYLAND_SOCKET", std::nullopt }, { "DISPLAY", x11Display.empty() ? std::nullopt : std::optional(x11Display) } };
    try {
        FWeston = std::make_unique<TChildProcess>("weston", arguments, environment);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the folder is removed by hand here
        // and in the failure branch at the end.
        std::filesystem::remove_all(FRuntimeDirectory);
        throw;
    }
    const std::string socketPath = FRuntimeDirectory + "/" + FSocketName;
    // The shell's client paints the desktop a little after weston answers;
    // its background's view appears once it has.
    auto desktopShown = [&] {
        // The fullscreen shell is not expected to show a desktop background, so waiting for one
        // would run into the limit.
        if (shell != TWestonShell::Desktop)
            return true;
        try {
            return RunTool("weston-debug", { "scene-graph" }, Environment()).find("background for output") != std::string::npos;
        } catch (const std::runtime_error&) {
            // The tool may fail while weston is still coming up; that counts as not ready yet and
            // the wait goes on.
            return false;
        }
    };
    // Cheapest check first: the round trip is tried only once the socket file exists, and the tool
    // is run only once weston has answered.
    auto ready = [&] { return access(socketPath.c_str(), F_OK) == 0 && WestonAnswers(socketPath, 2s) && desktopShown(); };
    // Kept apart from the wait's own result, which also succeeds when weston has died; only this
    // flag says that it is ready.
    bool isReady = false;
    (void)WaitUntil([&] { return (isReady = ready()) || !FWeston->Running(); }, StartLimit,
        [] { std::this_thread::sleep_for(2ms); });
    if (!isReady) {
        std::string why = FWeston->Running() ? "was not ready (a client's round trip, the desktop shown) within " + std::to_string(StartLimit.count()) + " s"
                                             : "ended during start-up";
        // Taken before the reset, because Log() is empty once FWeston is null.
        std::string log = Tail(Log());
        FWeston.reset();
        std::filesystem::remove_all(FRuntimeDirectory);
        throw std::runtime_error("weston (" + arguments[0] + ") " + why + ": " + log);
    }
}

TWestonServer::~TWestonServer()
{
    // An unset variable and an empty one are different things to a program, so a variable that had
    // no value is unset again, not set to "".
    for (const TSavedVariable& saved : FSavedVariables)
        if (saved.Value)
            setenv(saved.Name.c_str(), saved.Value->c_str(), 1);
        else
            unsetenv(saved.Name.c_str());
    if (FWeston) {
        // SIGTERM lets weston end its own clients (the shell) and remove its socket.
        FWeston->Kill(SIGTERM);
        // SIGKILL is the fallback for a weston that has not ended 3 seconds after SIGTERM.
        if (!FWeston->WaitForExit(3s))
            FWeston->Kill(SIGKILL);
        FWeston.reset();
    }
    // With an error_code, remove_all reports a failed removal there; a filesystem exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(FRuntimeDirectory, ignored);
}

std::string TWestonServer::Log() const { return FWeston ? FWeston->StandardError() : std::string(); }

TEnvironmentChanges TWestonServer::Environment() const
{
    TEnvironmentChanges changes = LeakCheckerOptions();
    changes["WAYLAND_DISPLAY"] = FSocketName;
    changes["XDG_RUNTIME_DIR"] = FRuntimeDirectory;
    changes["GLPANEL_WINDOW_SYSTEM"] = "wayland";
    changes["DISPLAY"] = std::nullopt;
    changes["WAYLAND_SOCKET"] = std::nullopt;
    return changes;
}

void TWestonServer::UseInThisProcess()
{
    const std::pair<const char*, std::string> variables[] = { { "WAYLAND_DISPLAY", FSocketName },
        { "XDG_RUNTIME_DIR", FRuntimeDirectory }, { "GLPANEL_WINDOW_SYSTEM", "wayland" } };
    for (const auto& [name, value] : variables) {
        // Only the first call saves. By a second call all three are stored, and saving again would
        // record this weston's values as the ones to restore.
        if (FSavedVariables.size() < std::size(variables)) {
            const char* old = std::getenv(name);
            FSavedVariables.push_back({ name, old ? std::optional<std::string>(old) : std::nullopt });
        }
        setenv(name, value.c_str(), 1);
    }
}

TFrameImage TWestonServer::Screenshot() const
{
    try {
        return WestonOutputPixels(FRuntimeDirectory + "/" + FSocketName, ToolLimit);
    } catch (const std::runtime_error& error) {
        // ADD_FAILURE marks the test as failed but lets it run on, so the caller must cope with an
        // empty image.
        ADD_FAILURE() << error.what();
        return {};
    }
}

TWestonSceneGraph TWestonServer::SceneGraph() const
{
    try {
        return ParseWestonSceneGraph(RunTool("weston-debug", { "scene-graph" }, Environment()));
    } catch (const std::runtime_error& error) {
        ADD_FAILURE() << error.what();
        return {};
    }
}

// The connection lives only for this call, so use must not keep the display. When there is no
// server, connection or window, use is not run and the test fails.
void TWestonServer::UseX11(const std::function<void(Display*, unsigned long window)>& use) const
{
    if (FX11Display.empty()) {
        ADD_FAILURE() << "a headless weston has no window and no pointer: start it on an X server for them";
        return;
    }
    Display* display = XOpenDisplay(FX11Display.c_str());
    if (!display) {
        ADD_FAILURE() << "cannot connect to weston's X server " << FX11Display;
        return;
    }
    if (Window weston = OutputWindow(display))
        use(display, weston);
    else
        ADD_FAILURE() << "weston's window is not on " << FX11Display;
    XCloseDisplay(display);
}

void TWestonServer::MovePointer(int x, int y) const
{
    // The first motion goes to (1034, 778), outside the 1024 by 768 window, so the second one
    // enters it again.
    UseX11([&](Display* display, Window weston) {
        // Below and right of the output: the X screen is larger than weston's window.
        FakeMotionInto(weston, OutputWidth + 10, OutputHeight + 10, display);
        FakeMotionInto(weston, x, y, display);
    });
}

void TWestonServer::Click(int x, int y) const
{
    // This uses a separate connection from the button events below; the pointer's position belongs
    // to the X server and outlasts it.
    MovePointer(x, y);
    UseX11([](Display* display, Window) {
        FakeButton(1, true, display);
        FakeButton(1, false, display);
    });
}

TWindowPixels TWestonServer::OutputPixels(const TRect& area) const
{
    // Stays empty if UseX11 fails before it runs the lambda.
    TWindowPixels pixels;
    UseX11([&](Display* display, Window weston) { pixels = ReadWindowPixelsOn(display, weston, area); });
    return pixels;
}

void TWestonServer::Kill()
{
    // FWeston stays set after the kill, so Log() can still be read and the destructor still does
    // its clearing up.
    if (FWeston) {
        FWeston->Kill(SIGKILL);
        (void)FWeston->WaitForExit(3s);
    }
}
