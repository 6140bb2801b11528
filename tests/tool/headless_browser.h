#pragma once
// A real browser for tests of the HTML the tool writes: headless Chromium, found through
// $MNEMO_CHROMIUM or on PATH (chromium-headless-shell, chromium), started with a fresh profile
// and nothing it may fetch or update.
#include <string>
#include <vector>

struct HeadlessBrowser {
  std::string path;        // empty when none was found
  std::string profileDir;  // a fresh --user-data-dir for each run, under this directory
};

// The browser to use; its path is empty when there is none, and why is in reason.
HeadlessBrowser FindHeadlessBrowser(const std::string& workDirectory, std::string& reason);

struct BrowserRun {
  int code;
  std::string out;
  std::string err;
};

// The page's DOM after loading, as the browser serializes it.
BrowserRun DumpDom(const HeadlessBrowser& browser, const std::string& pagePath);
// A PNG of the page's first width x height CSS pixels.
BrowserRun Screenshot(const HeadlessBrowser& browser, const std::string& pagePath, int width, int height,
                      const std::string& pngPath);
// The page printed to PDF as the browser prints it.
BrowserRun PrintToPdf(const HeadlessBrowser& browser, const std::string& pagePath, const std::string& pdfPath);

// An element as the browser laid it out and styled it, in CSS pixels of the window.
struct ElementBox {
  std::string tag;  // lower case
  std::string id;
  std::string classes;
  double left, top, right, bottom;
  std::string background;       // computed background-color, "rgb(224, 224, 224)"
  bool patterned;               // a background-image is drawn over it
  std::string outline;          // computed outline-style and -color, "double rgb(0, 0, 0)"
  bool shown;                   // display is not none
  bool overflows;               // its content is wider than its box
};

struct PageLayout {
  double windowWidth = 0;
  std::vector<ElementBox> elements;  // in document order
};

// Every element the selector matches, laid out in a window of width x height: a copy of the
// page beside it, given a script (the page itself runs none) that writes them into the DOM.
// An empty error when it could be measured, else why not.
PageLayout MeasurePage(const HeadlessBrowser& browser, const std::string& pagePath, int width, int height,
                       const std::string& selector, std::string& error);
