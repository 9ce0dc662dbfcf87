# The two commands of the README:
#   make run   installs what is missing, builds and starts the emulator
#   make test  installs what is missing, builds and runs every test
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan

.PHONY: run test deps configure build build-program build-asan test-asan test-exerciser bench clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DKV_WERROR=ON

# Everything, the test programs included.
build: configure
	cmake --build $(RELEASE) -j $(JOBS)

# The program and its staged folder only.
build-program: configure
	cmake --build $(RELEASE) -j $(JOBS) --target kestrivane

build-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BENCH=OFF -DKV_WERROR=ON
	cmake --build $(ASAN) -j $(JOBS)

run: build-program
	cd $(RELEASE)/stage && ./kestrivane

# Everything under the sanitizers except the long instruction exercisers,
# which run on the optimised build.
test-asan: build-asan
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS) -LE exerciser

test-exerciser: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS) -L exerciser

test: test-asan test-exerciser

clean:
	rm -rf build
