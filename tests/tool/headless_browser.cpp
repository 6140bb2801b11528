/*
 * Runs headless Chromium on an HTML file and hands back its exit code and output, or the geometry
 * and colours of chosen elements. FindHeadlessBrowser picks the program, and the caller passes the
 * result, once its path is not empty, to the other functions. These differ in the switches they
 * give to Run, which adds the common ones and starts the browser under a profile of its own that
 * it deletes afterwards. MeasurePage goes further: it runs a scripted copy of the page and parses
 * the numbers back out of the dumped DOM.
 */
#include "headless_browser.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/file_contents.h"

#include "tool_fixture.h"

namespace {

// Tried in this order, so the first name wins when both are installed.
constexpr const char* BrowserNames[] = {"chromium-headless-shell", "chromium"};

// The loop runs while start <= size so that the piece after the last colon is looked at too. For
// "/a::/b" the pieces are "/a", an empty one, which is skipped, and "/b"; then start is 7, past
// the size of 6, and the loop ends.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= directories.size();) {
    const std::size_t end = std::min(directories.find(':', start), directories.size());
    const std::string candidate = directories.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

BrowserRun Run(const HeadlessBrowser& browser, const std::vector<std::string>& action, const std::string& pagePath) {
  // Counts the runs of the whole process, so that no two of them share a profile name under one
  // profileDir.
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
  // Given an error code, remove_all reports a failure there instead of throwing, so a profile that
  // cannot be deleted does not cost the result of the run.
  std::error_code ignored;
  std::filesystem::remove_all(profile, ignored);
  return {result.code, result.out, result.err};
}

}  // namespace

HeadlessBrowser FindHeadlessBrowser(const std::string& workDirectory, std::string& reason) {
  HeadlessBrowser browser = {{}, workDirectory};
  // A variable that is set and not empty decides alone: when it names nothing executable the
  // search ends with a reason, without falling back to PATH.
  if (const char* chosen = std::getenv("MNEMO_CHROMIUM"); chosen != nullptr && *chosen != '\0') {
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
  // At a scale factor of 1 a CSS pixel is one pixel of the image.
  return Run(browser,
             {"--hide-scrollbars", "--force-device-scale-factor=1",
              "--window-size=" + std::to_string(width) + "," + std::to_string(height), "--screenshot=" + pngPath},
             pagePath);
}

BrowserRun PrintToPdf(const HeadlessBrowser& browser, const std::string& pagePath, const std::string& pdfPath) {
  return Run(browser, {"--no-pdf-header-footer", "--print-to-pdf=" + pdfPath}, pagePath);
}

namespace {

// One line per element: the fields of ElementBox, separated by tabs.
constexpr const char* MeasureScript = R"(<script>
(function () {
  var lines = [String(window.innerWidth)];
  document.querySelectorAll(SELECTOR).forEach(function (e) {
    var r = e.getBoundingClientRect(), s = getComputedStyle(e);
    lines.push([e.tagName.toLowerCase(), e.id, e.className, r.left, r.top, r.right, r.bottom, s.backgroundColor,
                s.backgroundImage !== 'none' ? 1 : 0, s.outlineStyle + ' ' + s.outlineColor,
                s.display !== 'none' ? 1 : 0, e.scrollWidth > e.clientWidth ? 1 : 0].join('\t'));
  });
  var out = document.createElement('pre');
  out.id = 'measured';
  out.textContent = lines.join('\n');
  document.body.appendChild(out);
})();
</script>)";

// Replaces the first match only and gives an empty string when there is none. An empty text holds
// no match either, so a failed step carries through the later calls and one check at the end is
// enough.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
}

}  // namespace

// error is written only on failure, so it must come in empty. Elements read before a bad line stay
// in the layout, so callers look at error first.
PageLayout MeasurePage(const HeadlessBrowser& browser, const std::string& pagePath, int width, int height,
                       const std::string& selector, std::string& error) {
  PageLayout layout;
  std::string page = Replaced(ReadWholeFile(pagePath), "style-src 'unsafe-inline'",
                              "style-src 'unsafe-inline'; script-src 'unsafe-inline'");
  // The selector lands inside a JavaScript string in single quotes, so it must hold no single
  // quote itself.
  page = Replaced(page, "</body>", Replaced(MeasureScript, "SELECTOR", "'" + selector + "'") + "</body>");
  if (page.empty()) {
    error = "the page has no policy or no body end to measure it by";
    return layout;
  }
  const std::string copy = pagePath + ".measured.html";
  WriteWholeFile(copy, page);
  const BrowserRun run =
      Run(browser, {"--hide-scrollbars", "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                    "--dump-dom"},
          copy);
  // The script's own source is in the dump too, but it does not spell out this tag, so the match
  // is the element the script made.
  const std::size_t begin = run.out.find("<pre id=\"measured\">");
  if (run.code != 0 || begin == std::string::npos) {
    error = "the browser measured nothing (exit " + std::to_string(run.code) + "): " + run.err;
    return layout;
  }
  // 19 is the length of the opening tag. With the tag at 100 and "</pre>" at 150, the 31
  // characters from 119 on are taken.
  std::istringstream lines(run.out.substr(begin + 19, run.out.find("</pre>", begin) - begin - 19));
  std::string line;
  std::getline(lines, line);
  layout.windowWidth = std::stod(line);
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    // Must equal the number of values the script joins per element. An empty id still counts as a
    // field, and the last field is 0 or 1, so getline drops none at the end; a tab inside a class
    // name would give 13 and is reported.
    if (fields.size() != 12) {
      error = "a measured line has " + std::to_string(fields.size()) + " fields: " + line;
      return layout;
    }
    layout.elements.push_back({fields[0], fields[1], fields[2], std::stod(fields[3]), std::stod(fields[4]),
                               std::stod(fields[5]), std::stod(fields[6]), fields[7], fields[8] == "1", fields[9],
                               fields[10] == "1", fields[11] == "1"});
  }
  return layout;
}
