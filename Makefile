# The engine for engine-testing frameworks, which build with make. A thin
# wrapper round the CMake build:
#   make -j                  the engine (Release) as ./belvane
#   make -j EXE=path/name    the engine under that name
#   make -j CXX=clang++      with another compiler (CC= for the C compiler)
#   make -j profile-build    guided by a bench run: -fprofile-generate, the
#                            bench, -fprofile-use
#   make clean               removes the build folders and the engine
# Each compiler builds in a folder of its own, build-make-COMPILER (and
# build-profile-COMPILER for the guided build).

EXE ?= belvane
CMAKE ?= cmake
COMPILER := $(notdir $(CXX))
BUILD_DIR := build-make-$(COMPILER)
PROFILE_DIR := build-profile-$(COMPILER)
# clang writes raw profiles that llvm-profdata merges; gcc reads its own.
CLANG := $(shell $(CXX) --version 2>/dev/null | grep -q clang && echo yes)
PROFILE_DATA := $(abspath $(PROFILE_DIR))/profile
ifeq ($(CLANG),yes)
PROFILE_GENERATE := -fprofile-generate=$(PROFILE_DATA)
PROFILE_USE := -fprofile-use=$(PROFILE_DATA)/belvane.profdata
else
PROFILE_GENERATE := -fprofile-generate
PROFILE_USE := -fprofile-use -Wno-missing-profile
endif

# $(call configure,FOLDER,FLAGS): a Release build of the engine alone.
configure = $(CMAKE) -S . -B $(1) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=$(CXX) \
	-DCMAKE_CXX_FLAGS="$(2)" -DCMAKE_EXE_LINKER_FLAGS="$(2)"

.PHONY: all build profile-build clean

all: build

build:
	$(call configure,$(BUILD_DIR),)
	+$(CMAKE) --build $(BUILD_DIR) --target belvane
	cp $(BUILD_DIR)/belvane $(EXE)

# The bench runs in the build folder, which holds no Belvane.ini; it reads
# none anyway.
profile-build:
ifeq ($(CLANG),yes)
	@command -v llvm-profdata >/dev/null || { echo "clang's profiles need llvm-profdata: apt-get install llvm"; exit 1; }
endif
	rm -rf $(PROFILE_DATA)
	find $(PROFILE_DIR) -name '*.gcda' -delete 2>/dev/null || true
	$(call configure,$(PROFILE_DIR),$(PROFILE_GENERATE))
	+$(CMAKE) --build $(PROFILE_DIR) --target belvane
	cd $(PROFILE_DIR) && ./belvane bench >/dev/null
ifeq ($(CLANG),yes)
	llvm-profdata merge -output=$(PROFILE_DATA)/belvane.profdata $(PROFILE_DATA)
endif
	$(call configure,$(PROFILE_DIR),$(PROFILE_USE))
	+$(CMAKE) --build $(PROFILE_DIR) --target belvane
	cp $(PROFILE_DIR)/belvane $(EXE)

clean:
	rm -rf build-make-* build-profile-* $(EXE)
