#pragma once
// A sound server with one sink that needs no device (PulseAudio's null sink "qiv_nul", the user's output),
// for tests of pages that play sound: without a sink, WebKit's GStreamer output never starts and an audio
// graph stays silent. Its socket is where a client looks by default, `$XDG_RUNTIME_DIR/pulse/native` of
// the program's HOME (so a sandboxed web process finds it too), and `environnement()` names it as well.
// The test reads the server's state through pactl and listens to a source through parec.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "lib/json.hpp"

namespace aides {

class SonVirtuel {
public:
    // `dossier_execution`: the program's XDG_RUNTIME_DIR.
    explicit SonVirtuel(const std::filesystem::path& dossier_execution);
    // True once the server answers on its socket.
    bool pret() const { return pret_; }
    // "PULSE_SERVER=unix:…" for the program's environment.
    std::vector<std::string> environnement() const;
    std::string erreurs() const { return serveur_->erreurs(); }

    // pactl's answer in JSON to `arguments` (e.g. {"list", "sinks"}); null when pactl fails.
    Json pactl(std::vector<std::string> arguments) const;
    // The names of the server's sinks.
    std::vector<std::string> puits() const;
    // The loudest sample (0 to 1) that `source` carries over two seconds of 8 kHz mono; -1 when it cannot
    // be recorded.
    double crete(const std::string& source) const;

private:
    DossierTemporaire dossier_;
    std::filesystem::path prise_;
    std::unique_ptr<Processus> serveur_;
    bool pret_ = false;
};

}  // namespace aides
