// The process-wide floating-point set-up made at start-up: every exception
// masked, so a division by zero anywhere yields an infinity or a NaN.
#include "OpenGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

unsigned short X87ControlWord()
{
    unsigned short word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

unsigned int SseControlStatus()
{
    unsigned int mxcsr = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    return mxcsr;
}

// volatile, so the compiler cannot fold the divisions away at build time.
volatile double ZeroDouble = 0.0;
volatile float ZeroFloat = 0.0f;
volatile long double ZeroLongDouble = 0.0L; // long double arithmetic runs on the x87 unit

struct TDivision {
    const char* Name;
    bool (*Infinite)();
    bool (*NotANumber)();
};

const TDivision Divisions[] = {
    { "double (SSE)", [] { return std::isinf(1.0 / ZeroDouble); }, [] { return std::isnan(0.0 / ZeroDouble); } },
    { "float (SSE)", [] { return std::isinf(1.0f / ZeroFloat); }, [] { return std::isnan(0.0f / ZeroFloat); } },
    { "long double (x87)", [] { return std::isinf(1.0L / ZeroLongDouble); },
        [] { return std::isnan(0.0L / ZeroLongDouble); } },
};

}

TEST(FloatingPointSetUp, RanBeforeMain) { EXPECT_TRUE(GlFloatingPointSetUp()); }

// Bits 6, 7 and 13 to 15 are reserved: processors read bit 6 back as 1
// whatever was loaded (0x133F comes back as 0x137F), so only the defined
// fields are compared: exception masks, precision, rounding, infinity control.
constexpr unsigned short X87DefinedBits = 0x1F3F;

TEST(FloatingPointSetUp, X87ControlWordMasksEverythingWith64BitPrecisionRoundingToNearest)
{
    EXPECT_EQ(GlStartupFpuControlWord, 0x133F);
    unsigned short word = X87ControlWord();
    EXPECT_EQ(word & X87DefinedBits, 0x133F & X87DefinedBits) << std::hex << "control word 0x" << word;
    EXPECT_EQ(word & 0x003F, 0x003F) << "all six exceptions masked";
    EXPECT_EQ(word & 0x0300, 0x0300) << "64-bit precision";
    EXPECT_EQ(word & 0x0C00, 0x0000) << "round to nearest";
}

TEST(FloatingPointSetUp, SseExceptionMasksAreAllSet)
{
    constexpr unsigned int allMasks = 0x1F80; // invalid, denormal, zero-divide, overflow, underflow, precision
    EXPECT_EQ(SseControlStatus() & allMasks, allMasks) << std::hex << "MXCSR 0x" << SseControlStatus();
}

namespace {
int OutcomeOf(const TDivision& division)
{
    return (division.Infinite() ? 0 : 1) | (division.NotANumber() ? 0 : 2);
}
}

#ifdef _WIN32
// Without fork the divisions run here: a trap raises a structured exception
// that ends the test program, which the test runner reports as a failure.
TEST(FloatingPointSetUp, DivisionByZeroGivesInfinityAndNaNWithoutTrap)
{
    for (const TDivision& division : Divisions) {
        SCOPED_TRACE(division.Name);
        int outcome = OutcomeOf(division);
        EXPECT_EQ(outcome & 1, 0) << "1 / 0 is not an infinity";
        EXPECT_EQ(outcome & 2, 0) << "0 / 0 is not a NaN";
    }
}
#else
// Each division runs in a child process so a trap ends that child with
// SIGFPE and is reported here, instead of killing the test.
TEST(FloatingPointSetUp, DivisionByZeroGivesInfinityAndNaNWithoutSignal)
{
    for (const TDivision& division : Divisions) {
        SCOPED_TRACE(division.Name);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(OutcomeOf(division));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status)) << ")";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "1 / 0 is not an infinity";
        EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "0 / 0 is not a NaN";
    }
}
#endif
