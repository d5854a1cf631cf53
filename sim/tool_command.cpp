#include "tool_command.h"

#include <iostream>
#include <unistd.h>

namespace simhost {

int runTool(MachineRun& run, const std::string& name, const std::vector<std::string>& arguments)
{
    try {
        const ToolReply reply = run.tool(name, arguments);
        std::cout << reply.standardOutput << std::flush;
        std::cerr << reply.standardError << std::flush;
        return reply.exitCode;
    } catch (const Hang&) {
        for (;;) {
            pause();
        }
    }
}

} // namespace simhost
