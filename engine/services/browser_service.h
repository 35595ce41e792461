// Opens a web page in the system browser. Only plain https:// addresses are allowed (scheme
// case-insensitive, a host, no spaces or control characters); anything else is refused with a
// warning. The system implementation starts `xdg-open URL` directly (fork + execvp with an
// argument vector, never through a shell) and does not wait for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BrowserService {
  public:
    virtual ~BrowserService() = default;
    // Validates, then launches. False when refused or the launch failed.
    bool OpenUrl(std::string_view url);
    // Empty when acceptable, else the reason ("only https:// addresses can be opened", ...).
    static std::string CheckUrl(std::string_view url);

  protected:
    virtual bool Launch(const std::string& url) = 0;
};

// Launches nothing; logs the address it would have opened. The default outside window mode.
class NullBrowserService final : public BrowserService {
  protected:
    bool Launch(const std::string& url) override;
};

class RecordingBrowserService final : public BrowserService {
  public:
    const std::vector<std::string>& opened() const { return opened_; }

  protected:
    bool Launch(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

  private:
    std::vector<std::string> opened_;
};

class SystemBrowserService final : public BrowserService {
  public:
    // The program started with the URL as its only argument (looked up on PATH).
    std::string program = "xdg-open";

  protected:
    bool Launch(const std::string& url) override;
};

}  // namespace engine
