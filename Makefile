# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test deps build build-asan bench clean package screenshots

run: build
	./$(BUILD)/app/orlavo2000

test: build build-asan
	ctest --test-dir $(BUILD) --output-on-failure
	ctest --test-dir $(BUILD_ASAN) --output-on-failure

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

# A Debian package of the program (CPack), written to $(BUILD)/.
package: build
	cmake --build $(BUILD) --target package

# The windowed benchmarks need a display; Xvfb stands in where there is none.
# As root, Chromium's sandbox cannot start: only this benchmark turns it off.
XRUN = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1024x768x24")
NOSANDBOX = $(if $(filter 0,$(shell id -u)),QTWEBENGINE_DISABLE_SANDBOX=1,)

bench: build
	./$(BUILD)/bench/bench_requests
	./$(BUILD)/bench/bench_project_file
	./$(BUILD)/bench/bench_indexnow
	$(XRUN) ./$(BUILD)/bench/bench_startup
	$(XRUN) ./$(BUILD)/bench/bench_preview
	$(NOSANDBOX) $(XRUN) ./$(BUILD)/bench/bench_run

# Renders the windows to docs/screenshots/ without a display.
screenshots: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/app/orlavo-screenshots docs/screenshots

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
