#include "tests/support/program_run.h"

bool CProgramRun::Start(const std::string& path, const Environment& environment, std::string& error,
                        const std::vector<std::string>& arguments)
{
    if (!server.Start(error) || !client.Open(server.Display(), error))
        return false;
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
