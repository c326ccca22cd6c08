# Three entry points: "make run" builds and starts Kontorix, "make test" builds and runs every test
# (a normal build and one under AddressSanitizer + UndefinedBehaviorSanitizer, then the Debian
# package installed, tried and removed), "make deb" builds the Debian package kontorix_<version>_amd64.deb.
# All install the Debian packages they need when they are missing (as root).

BAU_PAKETE  := cmake ninja-build g++ pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation \
               libqrencode-dev libqpdf-dev
# dpkg-shlibdeps (dpkg-dev, file) works out the package's dependencies.
DEB_PAKETE  := $(BAU_PAKETE) dpkg-dev file
TEST_PAKETE := $(DEB_PAKETE) mdbtools cups cups-bsd printer-driver-cups-pdf poppler-utils \
               zbar-tools qpdf libxml2-utils \
               lintian xdg-utils shared-mime-info desktop-file-utils libglib2.0-bin appstream

BUILD      := build
BUILD_ASAN := build-asan
JOBS       ?= $(shell nproc)
# A compiler cache is used when one is installed (developer machines); CI builds without it.
LAUNCHER   := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
KONFIGURIEREN = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER)

.PHONY: run test deb build build-asan pakete-bau pakete-deb pakete-test dienste bench

run: pakete-bau build
	./$(BUILD)/kontorix

test: pakete-test build build-asan dienste
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)
	./scripts/pakettest.sh $(BUILD)

# The package holds the program of the normal build: nothing is compiled twice.
deb: pakete-deb
	@test -f $(BUILD)/build.ninja || $(KONFIGURIEREN)
	cmake --build $(BUILD) -j $(JOBS) --target kontorix
	cd $(BUILD) && cpack -G DEB

build:
	@test -f $(BUILD)/build.ninja || $(KONFIGURIEREN)
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	@test -f $(BUILD_ASAN)/build.ninja || cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKONTORIX_SANITIZE=ON $(LAUNCHER)
	cmake --build $(BUILD_ASAN) -j $(JOBS)

bench: pakete-bau build
	QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} ./$(BUILD)/bench/kontorix_bench

pakete-bau:
	@./scripts/pakete.sh $(BAU_PAKETE)

pakete-deb:
	@./scripts/pakete.sh $(DEB_PAKETE)

pakete-test:
	@./scripts/pakete.sh $(TEST_PAKETE)

# What the services script cannot set up it says on stderr; the tests still run and name what they miss.
dienste:
	-@./scripts/dienste.sh
