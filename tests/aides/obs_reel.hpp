#pragma once
// One real OBS Studio for one test, started headless by tests/peers/obs_headless.sh in a loopback-only
// network namespace. Build it before the runtime that talks to OBS: the constructor moves the calling
// thread into that namespace, so the threads created after it (and the processes it starts) reach OBS's
// loopback; the destructor ends OBS and moves the thread back.
//   aides::ObsReel obs;
//   if (!obs.disponible()) GTEST_SKIP() << "obs absent";
//   connect to "ws://127.0.0.1:" + obs.infos("PORT") with obs.infos("MOT_DE_PASSE")

#include <filesystem>
#include <map>
#include <string>

#include "aides/aides.hpp"

namespace aides {

class ObsReel {
public:
    ObsReel();
    ~ObsReel();
    ObsReel(const ObsReel&) = delete;
    ObsReel& operator=(const ObsReel&) = delete;

    bool disponible() const { return disponible_; }
    // PORT, MOT_DE_PASSE, ESPACE, XDG_CONFIG_HOME, LOG, ENREGISTREMENTS (the profile's recording folder).
    std::string infos(const std::string& cle) { return infos_[cle]; }
    std::filesystem::path dossier() const { return dossier_ / "obs"; }
    void arreter();
    void demarrer();

private:
    int executer(const std::string& action);

    DossierTemporaire dossier_;
    bool disponible_ = false;
    int origine_ = -1;
    std::map<std::string, std::string> infos_;
};

}  // namespace aides
