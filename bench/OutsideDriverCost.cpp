/*
 * Counts instructions by running loop programs under callgrind and reading its output files.
 * InstructionsPerFrame runs each program at two frame counts and divides the difference, leaving
 * out the GL driver and Wayland's event plumbing; InstructionsToFirstFrame takes everything up to
 * the first swap. Both start their display servers first, then all their runs, and only then wait,
 * so the runs overlap. The results follow the order of the programs given, and a failed run is
 * reported after the output files are removed.
 */
#include "OutsideDriverCost.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {
// Compared with the start of the file name, so libGL.so.1 matches; the ".so" in the first entry
// keeps libGLU.so from matching.
const char* const DriverObjectPrefixes[] = { "libGL.so", "libGLX.so", "libGLX_mesa", "libGLdispatch", "libglapi",
    "libOpenGL", "libEGL", "libgallium", "libLLVM", "libwayland-egl" };
// Wayland's event plumbing is the client library, which reads and
// dispatches, and libffi, through which it calls each listener.
enum class TCodeKind { Program, Driver, EventPlumbing, ListenerCaller };

// Whatever is not recognised counts as the program, so toolkit libraries and the C library are
// charged to the loop that uses them.
TCodeKind KindOfObject(const std::string& path)
{
    if (IsGlDriverObject(path))
        return TCodeKind::Driver;
    std::string base = path.substr(path.rfind('/') + 1);
    if (base.rfind("libffi", 0) == 0)
        return TCodeKind::ListenerCaller;
    return base.rfind("libwayland-client", 0) == 0 ? TCodeKind::EventPlumbing : TCodeKind::Program;
}

// callgrind's name compression: "(12) name" defines id 12, "(12)" refers to
// it, a bare name stands for itself. Objects and functions each have a table.
class TNameTable {
public:
    // For "(12) name" the closing bracket is at 3 and the name starts at 5. A plain "(12)" ends at
    // the bracket, so it only returns 12 and leaves the stored name alone.
    int Id(const std::string& value)
    {
        if (!value.empty() && value[0] == '(') {
            auto close = value.find(')');
            int id = std::atoi(value.c_str() + 1);
            if (close != std::string::npos && close + 1 < value.size())
                FNames[id] = value.substr(close + 2);
            return id;
        }
        auto known = FIds.find(value);
        if (known != FIds.end())
            return known->second;
        // Bare names get -2, -3 and so on, clear of the numbers in the file and of the -1 that
        // InstructionsOutsideDriver uses for "none named".
        int id = -2 - static_cast<int>(FIds.size());
        FIds[value] = id;
        FNames[id] = value;
        return id;
    }
    // An id without a name yields an empty string, which is taken as program code and not as a
    // request.
    const std::string& Name(int id) { return FNames[id]; }

private:
    std::map<int, std::string> FNames;
    std::map<std::string, int> FIds;
};

// A request the program sends itself (wl_surface_commit and the like are
// inline calls of these): the program's cost, though it runs in the library.
bool IsRequest(const std::string& function) { return function.rfind("wl_proxy_marshal", 0) == 0; }

// Reads the position and the first cost after it: "+3 120" gives 120. A line without a cost gives
// 0.
long long InstructionsOfCostLine(const std::string& line)
{
    std::istringstream fields(line);
    std::string position;
    long long instructions = 0;
    fields >> position >> instructions;
    return instructions;
}

// Cost lines start with a position: a number, a relative one with a sign, or "*" for the same as
// before. The name and call lines start with a letter.
bool IsCostLine(const std::string& line)
{
    char c = line.empty() ? '\0' : line[0];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '*';
}
}

bool IsGlDriverObject(const std::string& objectPath)
{
    if (objectPath == "???")
        return true;
    std::string base = objectPath.substr(objectPath.rfind('/') + 1);
    if (base.find("_dri.so") != std::string::npos)
        return true;
    for (const char* prefix : DriverObjectPrefixes)
        if (base.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Adds up the self cost of all functions, then takes off the inclusive cost of calls that leave
// the program. If the program spends 100 itself and calls plumbing costing 300, of which its own
// listener takes 50, the total is 400, 300 - 50 = 250 is not ours, and 150 remains.
long long InstructionsOutsideDriver(const std::string& callgrindFile)
{
    std::ifstream in(callgrindFile);
    if (!in)
        throw std::runtime_error("cannot read the callgrind output " + callgrindFile);
    TNameTable objects;
    TNameTable functions;
    std::map<int, TCodeKind> kindOfObject;
    // An object's kind is kept once worked out, so its name must have been read before the first
    // question about it.
    auto kind = [&](int object) {
        auto known = kindOfObject.find(object);
        return known != kindOfObject.end() ? known->second
                                           : kindOfObject[object] = KindOfObject(objects.Name(object));
    };
    int object = 0;
    int functionObject = 0;
    int calledObject = -1; // none named for the coming call
    int calledFunction = -1;
    bool callCost = false;
    long long total = 0;
    long long notOurs = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (IsCostLine(line)) {
            long long instructions = InstructionsOfCostLine(line);
            // Without a preceding calls= line this is a function's own cost. Call costs are
            // inclusive, so adding them to the total would count the callee's instructions again.
            if (!callCost) {
                total += instructions;
                continue;
            }
            // A call's line carries its inclusive cost; the called object
            // is the caller's unless a cob= line named another for this call.
            TCodeKind caller = kind(functionObject);
            TCodeKind callee = kind(calledObject != -1 ? calledObject : object);
            bool intoDriver = callee == TCodeKind::Driver;
            bool intoPlumbing = (callee == TCodeKind::EventPlumbing || callee == TCodeKind::ListenerCaller)
                && !IsRequest(functions.Name(calledFunction));
            // Only the step out of the program is taken off. Calls deeper inside the driver are
            // already part of that inclusive cost and would otherwise be subtracted twice.
            if (caller == TCodeKind::Program && (intoDriver || intoPlumbing))
                notOurs += instructions;
            // The program's own listeners, called back from inside the plumbing.
            if (caller == TCodeKind::ListenerCaller && callee == TCodeKind::Program)
                notOurs -= instructions;
            // A cob= or cfn= name holds for one call; left standing, it would be applied to the
            // next call too.
            callCost = false;
            calledObject = -1;
            calledFunction = -1;
        } else if (line.rfind("ob=", 0) == 0) {
            object = objects.Id(line.substr(3));
        } else if (line.rfind("fn=", 0) == 0) {
            // The id is not needed here, but the call stores the name, which a later cfn= line may
            // give by number alone.
            functions.Id(line.substr(3));
            functionObject = object;
        } else if (line.rfind("cob=", 0) == 0) {
            calledObject = objects.Id(line.substr(4));
        } else if (line.rfind("cfn=", 0) == 0) {
            calledFunction = functions.Id(line.substr(4));
        } else if (line.rfind("calls=", 0) == 0) {
            callCost = true;
        }
    }
    return total - notOurs;
}

namespace {
// A loop program's `frames` mode run under callgrind, on a display server of its own.
struct TCallgrindRun {
    // Members are destroyed in reverse order, so Process goes before the Display its program draws
    // on.
    std::string Program;
    std::string Output;
    TPrivateDisplay Display;
    std::unique_ptr<TChildProcess> Process;
};

// The display servers of `count` runs, all started before any run is: a
// server starting beside runs already under way can take many times as long.
std::vector<TPrivateDisplay> PrivateDisplays(std::size_t count, const TPrivateDisplayMaker& display)
{
    std::vector<TPrivateDisplay> displays;
    while (displays.size() < count)
        displays.push_back(display());
    return displays;
}

// Callgrind's options come before the program's path, because valgrind passes whatever follows the
// path to the program. The display's environment is applied last, on top of the run's and the
// loop's own.
TCallgrindRun StartCallgrind(const TLoopProgram& program, long frames, const std::vector<std::string>& options,
    const std::string& output, const TEnvironmentChanges& environment, TPrivateDisplay display)
{
    TCallgrindRun run;
    run.Program = program.Path;
    run.Output = output;
    run.Display = std::move(display);
    TEnvironmentChanges onServer = WithChanges(WithChanges(environment, program.Environment), run.Display.Environment);
    std::vector<std::string> arguments { "--tool=callgrind", "--callgrind-out-file=" + output };
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), { program.Path, "frames", std::to_string(frames) });
    run.Process = std::make_unique<TChildProcess>("valgrind", arguments, onServer);
    return run;
}

// Empty when the run ended well, else what went wrong.
std::string FailureOf(TCallgrindRun& run)
{
    // An empty status means the time ran out. Anything but a normal exit with code 0 is a failure,
    // and the start of the error output is quoted.
    auto status = run.Process->WaitForExit(std::chrono::minutes(60));
    if (status && status->Exited && status->Code == 0)
        return {};
    return "callgrind's run of " + run.Program + " failed ("
        + (status ? status->Describe() : std::string("no end within 60 minutes"))
        + "): " + run.Process->StandardError().substr(0, 2000);
}

std::string NewCallgrindDirectory()
{
    // mkdtemp writes the chosen name over the X's, hence a local array and not a pointer to a
    // literal.
    char name[] = "/tmp/glpanel-bench-callgrind-XXXXXX";
    if (!mkdtemp(name))
        throw std::runtime_error("cannot make a directory for callgrind's output");
    return name;
}

// Every instruction a callgrind output file counts (its summary line).
long long TotalInstructions(const std::string& callgrindFile)
{
    std::ifstream in(callgrindFile);
    if (!in)
        throw std::runtime_error("cannot read the callgrind output " + callgrindFile);
    std::string line;
    // Eight characters skip "summary:", and atoll reads the first number after it.
    while (std::getline(in, line))
        if (line.rfind("summary:", 0) == 0)
            return std::atoll(line.c_str() + 8);
    throw std::runtime_error("the callgrind output " + callgrindFile + " has no summary line");
}
}

// Subtracting the shorter run removes costs that do not grow with the frames. With 2000 frames at
// 30 million and 4000 at 50 million, 20 million over 2000 frames is 10000 per frame.
std::vector<double> InstructionsPerFrame(const std::vector<TLoopProgram>& programs, long frames,
    const TEnvironmentChanges& environment, const TPrivateDisplayMaker& display)
{
    std::vector<TPrivateDisplay> displays = PrivateDisplays(2 * programs.size(), display);
    std::string directory = NewCallgrindDirectory();
    std::vector<TCallgrindRun> runs;
    // Collection starts switched off and is toggled by BenchFrames, so only what runs inside that
    // function is counted. runs.size() is the index of the run about to be added, which gives each
    // run its own display.
    for (std::size_t i = 0; i < programs.size(); ++i)
        for (long count : { frames, 2 * frames })
            runs.push_back(StartCallgrind(programs[i], count,
                { "--collect-atstart=no", "--toggle-collect=BenchFrames" },
                directory + "/" + std::to_string(i) + "-" + std::to_string(count) + ".out", environment,
                displays[runs.size()]));
    std::vector<double> perFrame;
    std::string failure;
    // The two runs of a program were added next to each other, the short one first, so i and i + 1
    // belong together.
    for (std::size_t i = 0; i < runs.size(); i += 2) {
        long long counts[2] = { 0, 0 };
        // Only the first failure is kept, and the loop goes on: each run is waited for and its
        // file removed, since rmdir only takes an empty directory.
        for (std::size_t j = 0; j < 2; ++j) {
            TCallgrindRun& run = runs[i + j];
            std::string failed = FailureOf(run);
            if (failed.empty())
                counts[j] = InstructionsOutsideDriver(run.Output);
            else if (failure.empty())
                failure = failed;
            unlink(run.Output.c_str());
        }
        perFrame.push_back(static_cast<double>(counts[1] - counts[0]) / static_cast<double>(frames));
    }
    rmdir(directory.c_str());
    // A failed run leaves a meaningless figure in perFrame; throwing here keeps it from reaching
    // the caller.
    if (!failure.empty())
        throw std::runtime_error(failure);
    return perFrame;
}

std::vector<double> InstructionsToFirstFrame(const std::vector<TLoopProgram>& programs,
    const TEnvironmentChanges& environment, const TPrivateDisplayMaker& display, const std::string& swapFunction)
{
    std::vector<TPrivateDisplay> displays = PrivateDisplays(programs.size(), display);
    std::string directory = NewCallgrindDirectory();
    std::vector<TCallgrindRun> runs;
    // One frame is enough, as the count stops at the first swap. The dump is written when
    // `swapFunction` returns, and collection is on from the start, so start-up is included.
    for (std::size_t i = 0; i < programs.size(); ++i)
        runs.push_back(StartCallgrind(programs[i], 1, { "--dump-after=" + swapFunction },
            directory + "/" + std::to_string(i) + ".out", environment, displays[i]));
    std::vector<double> counts;
    std::string failure;
    for (TCallgrindRun& run : runs) {
        // The dump made when the first swap returned.
        std::string firstSwap = run.Output + ".1";
        // The run has to end before its dump is read. A failed run adds no count, which would
        // shift the later ones, but then the function throws instead of returning them.
        std::string failed = FailureOf(run);
        if (failed.empty())
            counts.push_back(static_cast<double>(TotalInstructions(firstSwap)));
        else if (failure.empty())
            failure = failed;
        // Callgrind also writes the plain output name when the program ends; both files must go
        // before the directory can.
        unlink(run.Output.c_str());
        unlink(firstSwap.c_str());
    }
    rmdir(directory.c_str());
    if (!failure.empty())
        throw std::runtime_error(failure);
    return counts;
}
