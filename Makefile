# make: install what building needs and build the two programs; nothing is started.
# make run: build them, make the table mnemo.tbl here with mnemo-table new when there is
#           none, and edit it with mnemo-table edit. make clean leaves it.
# make test: install what the tests need too, build everything, run every test.
# make install / make uninstall: PREFIX (default /usr/local) and DESTDIR as usual.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

BINDIR = $(DESTDIR)$(PREFIX)/bin
LIBEXECDIR = $(DESTDIR)$(PREFIX)/libexec/mnemo
MANDIR = $(DESTDIR)$(PREFIX)/share/man/man1
MANPAGES = doc/mnemo.1 doc/mnemo-table.1
# The table make run edits: in the clone, out of the build directory, ignored by git.
TABLE = mnemo.tbl

.PHONY: run programs everything test build-deps test-deps bench fuzz install uninstall clean

.DEFAULT_GOAL := programs

# A table, or a link by its name, that is there is edited as it is.
run: programs
	@test -e $(TABLE) || test -L $(TABLE) || $(BUILD)/mnemo-table new $(TABLE)
	$(BUILD)/mnemo-table edit $(TABLE)

# Configured once; a build directory that `make test` configured keeps its tests.
programs: build-deps
	@test -f $(BUILD)/CMakeCache.txt || $(CONFIGURE) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target mnemo mnemo-table

everything: test-deps
	$(CONFIGURE) -DMNEMO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: everything
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

build-deps:
	@tools/install-deps build

test-deps:
	@tools/install-deps test

# Figures, not a test: the editor and the tool beside vim, xxd, cmp and their floors.
bench:
	@tools/install-deps bench
	$(CONFIGURE) -DMNEMO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target terminal_bench log_bench mnemo mnemo-table
	$(BUILD)/bench/terminal_bench $(BUILD)/mnemo
	$(BUILD)/bench/log_bench $(BUILD)/mnemo-table

fuzz:
	@tools/install-deps fuzz
	tools/run-fuzzers $(FUZZ_SECONDS)

# The editor goes where the tool's edit command looks for it, off the PATH: on its own it
# edits the table beside itself.
install: programs
	install -d $(BINDIR) $(LIBEXECDIR) $(MANDIR)
	install -m 755 $(BUILD)/mnemo-table $(BINDIR)/mnemo-table
	install -m 755 $(BUILD)/mnemo $(LIBEXECDIR)/mnemo
	install -m 644 $(MANPAGES) $(MANDIR)

# The editor's directory goes when it is empty; the standard directories stay.
uninstall:
	rm -f $(BINDIR)/mnemo-table $(LIBEXECDIR)/mnemo $(addprefix $(MANDIR)/,$(notdir $(MANPAGES)))
	[ ! -d $(LIBEXECDIR) ] || rmdir --ignore-fail-on-non-empty $(LIBEXECDIR)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
