/*
 * Names the process by glibc's short program name, else by a fixed one.
 */
#include "WindowSystemBackends.h"

#include <cerrno>

std::string RunningProgramName()
{
#ifdef __GLIBC__
    if (program_invocation_short_name && *program_invocation_short_name)
        return program_invocation_short_name;
#endif
    return "glpanel";
}
