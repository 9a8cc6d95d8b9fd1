# make run: build and start the program in play/.  make test: build and run every test.
.PHONY: setup build test check run demo windows bench fuzz clean windows-test windows-installer install deb \
  web web-test

JOBS ?= $(shell nproc)

setup:
	@scripts/setup

build: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_TESTS=OFF -DTB_BENCH=OFF >/dev/null
	cmake --build build -j $(JOBS) --target tintabel3 tb_assets tintabel3-page

test: setup
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTB_SANITIZE=ON >/dev/null
	cmake --build build-test -j $(JOBS)
	ctest --test-dir build-test -j $(JOBS) --output-on-failure

# Formatting, static analysis, layer rules, a -Werror build and the threaded tests under TSan.
check: setup
	scripts/check

# The Linux install: PREFIX (default /usr/local) below DESTDIR; the launcher is games/tintabel3.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip

deb: build
	cd build && cpack -G DEB

run: build
	scripts/run

# The window layer's own small program: a window, owner-drawn buttons and a message box.
demo: build
	cmake --build build -j $(JOBS) --target tbdemo
	build/tbdemo

windows: setup
	cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-windows -j $(JOBS)

# The Windows program under Wine beside the Linux one (its screens, pages and ends); the
# installer and the portable zip.
windows-test: build windows
	scripts/test-windows
	scripts/test-windows-endings

windows-installer: windows
	scripts/package-windows

# The program in a web browser: a static folder, build-web/ (cmake/web.cmake). Debian's
# emscripten runs its tools under node, which finds Debian's acorn in /usr/share/nodejs.
web: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_TESTS=OFF -DTB_BENCH=OFF >/dev/null
	cmake --build build -j $(JOBS) --target tb_bake_fonts
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
	  -DTB_TESTS=OFF -DTB_BENCH=OFF -DTB_BAKE_FONTS=$(CURDIR)/build/tb_bake_fonts >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build build-web -j $(JOBS)

# The browser build in Debian's Chromium, headless, against the headless harness's frames.
web-test: web
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTB_SANITIZE=ON >/dev/null
	cmake --build build-test -j $(JOBS) --target web_reference_frames
	scripts/test-web

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTB_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	scripts/bench

# Every fuzz target (fuzz/) for FUZZ_SECONDS seconds each, with its executions per second.
FUZZ_SECONDS ?= 60
fuzz: setup
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DTB_FUZZ=ON -DTB_TESTS=OFF -DTB_BENCH=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target tb_fuzz
	scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-test build-windows build-bench build-check build-tsan build-fuzz build-web
