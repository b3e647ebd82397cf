// The camera device list from a video4linux tree: names trimmed and made valid UTF-8, devices in number
// order, a device without its node left out, the node as the value OBS's video4linux input takes.

#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/camera/devices.hpp"
#include "lib/contrat/ecriture.hpp"

TEST(DevicesCamera, ListeDepuisVideo4linux) {
    aides::DossierTemporaire dossier;
    const auto classe = dossier / "classe";
    const auto dev = dossier / "dev";
    aides::ecrire_fichier(classe / "video10/name", "Capture HDMI\n");
    aides::ecrire_fichier(classe / "video2/name", "  Webcam Int\xc3\xa9gr\xc3\xa9\x65 \xff\r\n");
    aides::ecrire_fichier(classe / "video0/name", "   \n");
    aides::ecrire_fichier(classe / "video3/name", "Sans noeud\n");
    aides::ecrire_fichier(classe / "radio0/name", "Radio\n");
    aides::ecrire_fichier(classe / "videoX/name", "Pas un device\n");
    for (const char* n : {"video0", "video2", "video10", "radio0"}) aides::ecrire_fichier(dev / n, "");

    aides::CaptureJournal journal;
    const Json devices = contrat::json_de(camera::lister_devices_camera(classe, dev));
    EXPECT_EQ(devices.dump(), R"([{"label":"video0","value":")" + (dev / "video0").string() +
                                  R"("},{"label":"Webcam Intégrée )" "\xef\xbf\xbd" R"(","value":")" +
                                  (dev / "video2").string() + R"("},{"label":"Capture HDMI","value":")" +
                                  (dev / "video10").string() + R"("}])");
    EXPECT_TRUE(journal.contient("[Camera] 3 device(s) caméra listé(s) via video4linux"));

    // No video4linux at all (this machine has no camera): an empty list, never an error.
    EXPECT_TRUE(camera::lister_devices_camera(dossier / "absent", dev).empty());
    EXPECT_TRUE(journal.contient("[Camera] 0 device(s) caméra listé(s) via video4linux"));
}
