/*
 * Writes three terminal descriptions as terminfo source, compiles them with tic into a fresh
 * temporary directory and hands out its path. The entries are put together from shared text
 * blocks, so a change to a block reaches each entry that includes it. Compilation happens once, on
 * the first request, and the directory lasts until the process's static objects are destroyed.
 */
#include "support/terminfo_entries.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

// What every entry has: the moves, the erases, the pen, the cursor shown and hidden, keys
// but End, which mnemo-plain sends in a form of its own.
constexpr std::string_view Common =
    "\tam, cols#80, lines#25,\n"
    "\tbel=^G, clear=\\E[H\\E[2J, cr=\\r, cub=\\E[%p1%dD, cub1=^H, cud=\\E[%p1%dB, cud1=\\n,\n"
    "\tcuf=\\E[%p1%dC, cuf1=\\E[C, cup=\\E[%i%p1%d;%p2%dH, cuu=\\E[%p1%dA, cuu1=\\E[A,\n"
    "\ted=\\E[J, el=\\E[K, home=\\E[H, ind=\\n, op=\\E[39;49m, sgr0=\\E[m, rev=\\E[7m,\n"
    "\tblink=\\E[5m, civis=\\E[?25l, cnorm=\\E[?25h, smam=\\E[?7h, rmam=\\E[?7l,\n"
    "\tkcuu1=\\EOA, kcud1=\\EOB, kcuf1=\\EOC, kcub1=\\EOD, khome=\\E[1~,\n"
    "\tkich1=\\E[2~, kdch1=\\E[3~, kpp=\\E[5~, knp=\\E[6~, kf1=\\EOP,\n";

// A VT220's editing and xterm's colours, without REP and without a title.
constexpr std::string_view Editing =
    "\thpa=\\E[%i%p1%dG, vpa=\\E[%i%p1%dd, ech=\\E[%p1%dX, il1=\\E[L, dl1=\\E[M,\n"
    "\til=\\E[%p1%dL, dl=\\E[%p1%dM, csr=\\E[%i%p1%d;%p2%dr, ri=\\EM, colors#16,\n"
    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m,\n"
    "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m, Ss=\\E[%p1%d q, Se=\\E[2 q,\n";

// In terminfo source a header starts in the first column and its capabilities follow on indented
// lines, so every block must keep its leading tabs and closing commas.
std::string Source() {
  std::string source;
  source += "mnemo-plain|a terminal without editing or REP,\n";
  source += Common;
  // The title and End strings here must match PlainTitleStart, PlainTitleEnd and PlainEndKey in
  // the header.
  source += "\tcolors#8, setaf=\\E[3%p1%dm, setab=\\E[4%p1%dm, hs, tsl=\\E]2;, fsl=^G, kend=\\E[[Z,\n";
  source += "mnemo-untitled|a terminal with editing and no title,\n";
  source += Common;
  source += "\tkend=\\E[4~,\n";
  source += Editing;
  source += "mnemo-repeat|a terminal with editing, REP and xterm's title,\n";
  source += Common;
  source += "\tkend=\\E[4~,\n";
  source += Editing;
  // The glyph is printed once and then repeated one time fewer than the count: 10 copies send the
  // glyph and a repeat of 9.
  source += "\trep=%p1%c\\E[%p2%{1}%-%db, XT,\n";
  return source;
}

struct Compiled {
  std::string directory;
  Compiled() {
    char name[] = "/tmp/mnemo-terminfo-XXXXXX";
    // mkdtemp fills in the X's in place, hence the writable array.
    if (mkdtemp(name) == nullptr) return;
    const std::string made = name;
    const std::string source = made + "/entries.src";
    // The temporary stream closes at the end of this statement, so the source is on disk before
    // tic reads it.
    std::ofstream(source) << Source();
    // The -x option makes tic keep extended capabilities such as XT, Ss and Se.
    const std::string command = "tic -x -o '" + made + "' '" + source + "' 2>/dev/null";
    if (std::system(command.c_str()) == 0) directory = made;
    else std::filesystem::remove_all(made);
  }
  ~Compiled() {
    if (!directory.empty()) std::filesystem::remove_all(directory);
  }
};

}  // namespace

// A failure is remembered too: later calls return the same empty string without trying again.
const std::string& CompiledTerminfo() {
  static const Compiled compiled;
  return compiled.directory;
}

}  // namespace e2e
