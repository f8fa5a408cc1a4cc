# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test deps build build-asan fuzz bench clean package screenshots

# Installing packages goes through sudo for a normal user; the program then
# runs as that user. As root it starts too, but its browser pane does not.
run: build
	./$(BUILD)/app/orlavo2000

# As root, ctest also runs the cases that need a user without root's rights
# through tests/run_unprivileged.sh; as anyone else the root-only cases skip.
test: build build-asan
	ctest --test-dir $(BUILD) --output-on-failure
	ctest --test-dir $(BUILD_ASAN) --output-on-failure
	@if [ "$$(id -u)" != 0 ]; then \
	  echo "make test ran as $$(id -un), not root: the cases that need root (*AsRoot) were skipped"; \
	fi

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD)

# Core, its tests and the fuzz targets under ASan and UBSan, built with clang.
build-asan: deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DORLAVO_CORE_ONLY=ON -DORLAVO_SANITIZE=ON -DORLAVO_FUZZ=ON
	cmake --build $(BUILD_ASAN)

# Open-ended fuzzing, FUZZ_SECONDS per target; new inputs and crashes go into
# the committed corpus (tests/fuzz/corpus/), to be reviewed and committed.
FUZZ_SECONDS ?= 300
fuzz: build-asan
	cmake -S . -B $(BUILD_ASAN) -DORLAVO_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(BUILD_ASAN) --target fuzz

# A Debian package of the program (CPack), written to $(BUILD)/.
package: build
	cmake --build $(BUILD) --target package

# The windowed benchmarks need a display; Xvfb stands in where there is none.
# As root, Chromium's sandbox cannot start: only the benchmarks that load the
# browser pane turn it off.
XRUN = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1024x768x24")
NOSANDBOX = $(if $(filter 0,$(shell id -u)),QTWEBENGINE_DISABLE_SANDBOX=1,)

bench: build
	./$(BUILD)/bench/bench_requests
	./$(BUILD)/bench/bench_project_file
	./$(BUILD)/bench/bench_history
	./$(BUILD)/bench/bench_indexnow
	./$(BUILD)/bench/bench_engines
	/usr/bin/python3 bench/indexnow_vs_lxml.py ./$(BUILD)/tools/orlavo-cli
	/usr/bin/python3 bench/announce_vs_lxml.py ./$(BUILD)
	/usr/bin/python3 bench/robots_vs_protego.py $(BUILD)
	./$(BUILD)/bench/bench_site_check
	$(NOSANDBOX) $(XRUN) ./$(BUILD)/bench/bench_startup
	$(XRUN) ./$(BUILD)/bench/bench_preview
	$(NOSANDBOX) $(XRUN) ./$(BUILD)/bench/bench_run

# Renders the windows to docs/screenshots/ without a display.
screenshots: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/app/orlavo-screenshots docs/screenshots

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
