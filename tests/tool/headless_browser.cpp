/*
 * Locates a Chromium program once and then starts it anew for each page operation.
 * FindHeadlessBrowser fills a HeadlessBrowser, whose path must be non-empty before it is handed
 * on. DumpDom, Screenshot and PrintToPdf differ just in the switches they pass to Run, which adds
 * the common ones, waits for the result and deletes the profile it had the browser use.
 */
#include "headless_browser.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tool_fixture.h"

namespace {

constexpr const char* BrowserNames[] = {"chromium-headless-shell", "chromium"};

std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= directories.size();) {
    // The last directory has no colon after it, so npos is cut to the string's length; start then
    // becomes size + 1 and ends the loop.
    const std::size_t end = std::min(directories.find(':', start), directories.size());
    const std::string candidate = directories.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

BrowserRun Run(const HeadlessBrowser& browser, const std::vector<std::string>& action, const std::string& pagePath) {
  // The counter gives each run in this process a profile directory of its own, so no state carries
  // over from an earlier page.
  static int runs = 0;
  const std::string profile = browser.profileDir + "/profile-" + std::to_string(++runs);
  std::vector<std::string> argv = {browser.path, "--headless", "--disable-gpu", "--no-first-run",
                                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                   "--user-data-dir=" + profile};
  // Chromium refuses to start its sandbox as root.
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.insert(argv.end(), action.begin(), action.end());
  argv.push_back("file://" + std::filesystem::absolute(pagePath).string());
  const RunResult result = RunProgram(argv, {});
  // With an error code, a failed removal does not throw and the browser's result still reaches the
  // caller.
  std::error_code ignored;
  std::filesystem::remove_all(profile, ignored);
  return {result.code, result.out, result.err};
}

}  // namespace

HeadlessBrowser FindHeadlessBrowser(const std::string& workDirectory, std::string& reason) {
  HeadlessBrowser browser = {{}, workDirectory};
  if (const char* chosen = std::getenv("MNEMO_CHROMIUM"); chosen != nullptr && *chosen != '\0') {
    // A non-empty MNEMO_CHROMIUM decides alone: if it cannot be executed the path stays empty,
    // with no fallback to PATH.
    browser.path = access(chosen, X_OK) == 0 ? chosen : "";
    if (browser.path.empty()) reason = std::string("MNEMO_CHROMIUM=") + chosen + " is not a program";
    return browser;
  }
  for (const char* name : BrowserNames)
    if (browser.path.empty()) browser.path = OnPath(name);
  if (browser.path.empty())
    reason = "no headless Chromium (chromium-headless-shell or chromium) on PATH and MNEMO_CHROMIUM unset; "
             "make test installs it (Debian package chromium-headless-shell)";
  return browser;
}

BrowserRun DumpDom(const HeadlessBrowser& browser, const std::string& pagePath) {
  return Run(browser, {"--dump-dom"}, pagePath);
}

BrowserRun Screenshot(const HeadlessBrowser& browser, const std::string& pagePath, int width, int height,
                      const std::string& pngPath) {
  // A scale factor of 1 makes one CSS pixel one PNG pixel, so style sheet sizes can serve as image
  // coordinates.
  return Run(browser,
             {"--hide-scrollbars", "--force-device-scale-factor=1",
              "--window-size=" + std::to_string(width) + "," + std::to_string(height), "--screenshot=" + pngPath},
             pagePath);
}

BrowserRun PrintToPdf(const HeadlessBrowser& browser, const std::string& pagePath, const std::string& pdfPath) {
  return Run(browser, {"--no-pdf-header-footer", "--print-to-pdf=" + pdfPath}, pagePath);
}
