#pragma once
// The translator's warnings would flood the fuzzer's output: logging is switched off for the run.

#include <memory>

#include <spdlog/sinks/null_sink.h>

#include "lib/journal_sortie.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    journal::installer(std::make_shared<spdlog::sinks::null_sink_mt>(), journal::Filtre::depuis_texte("off"), false);
    return 0;
}
