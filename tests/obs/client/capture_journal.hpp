#pragma once
// Every log line of a test, at every level, to check what the OBS connection writes (and never writes).

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include <spdlog/sinks/ostream_sink.h>

#include "lib/journal_sortie.hpp"

namespace aides {

class CaptureJournal {
public:
    CaptureJournal() {
        journal::installer(std::make_shared<spdlog::sinks::ostream_sink_mt>(flux_), journal::Filtre::depuis_texte("trace"),
                           false);
    }
    std::string texte() const { return flux_.str(); }
    bool contient(std::string_view morceau) const { return texte().find(morceau) != std::string::npos; }

private:
    std::ostringstream flux_;
};

}  // namespace aides
