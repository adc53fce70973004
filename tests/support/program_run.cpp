#include "tests/support/program_run.h"

bool CProgramRun::Start(const std::string& path, const Environment& environment, std::string& error,
                        const std::vector<std::string>& arguments)
{
    return StartServer(error) && StartProgram(path, environment, error, arguments);
}

bool CProgramRun::StartServer(std::string& error)
{
    return server.Start(error) && client.Open(server.Display(), error);
}

bool CProgramRun::StartProgram(const std::string& path, const Environment& environment,
                               std::string& error, const std::vector<std::string>& arguments)
{
    program.UnsetEnv("SDL_VIDEODRIVER");
    program.UnsetEnv("SDL_RENDER_DRIVER");
    program.SetEnv("DISPLAY", server.Display());
    for (const auto& [name, value] : environment)
        program.SetEnv(name, value);
    return program.Start(path, arguments, error);
}

bool CProgramRun::WaitForWindow(const std::string& title, double timeoutSeconds)
{
    window = client.WaitForWindow(title, timeoutSeconds);
    return window != 0;
}
