#include "engine/services/browser_service.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

std::string BrowserService::CheckUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size()) return "only https:// addresses can be opened";
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i])
            return "only https:// addresses can be opened";
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return "the address contains spaces or control characters";
    }
    // A host must follow the scheme: "https:///x" or "https://?" are not web pages.
    const char first = url[kScheme.size()];
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':')
        return "the address has no host";
    // Starting with the scheme, it can never be taken for a command-line option either.
    return {};
}

bool BrowserService::OpenUrl(std::string_view url) {
    const std::string why = CheckUrl(url);
    if (!why.empty()) {
        Log::Warn("Browser", "refused to open \"" + std::string(url) + "\": " + why);
        return false;
    }
    return Launch(std::string(url));
}

bool NullBrowserService::Launch(const std::string& url) {
    Log::Info("Browser", "would open " + url);
    return true;
}

bool SystemBrowserService::Launch(const std::string& url) {
    // Double fork: the browser launcher is re-parented to init and reaped there, so we never
    // wait on it and leave no zombie behind.
    const pid_t child = fork();
    if (child < 0) {
        Log::Warn("Browser", std::string("could not start the browser: ") + std::strerror(errno));
        return false;
    }
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        setsid();
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            if (devnull > STDERR_FILENO) close(devnull);
        }
        std::string prog = program;
        std::string arg = url;
        char* argv[] = {prog.data(), arg.data(), nullptr};
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Warn("Browser", "could not start the browser for " + url);
        return false;
    }
    return true;
}

}  // namespace engine
