#pragma once
// One row of pixels of an X window, grabbed as it is drawn (ffmpeg's x11grab, 25 images a second) from the
// recording's start to its end: an effect that lasts a few seconds is seen whole, where captures taken one
// after another (each a second or more on a loaded machine) would fall beside it.
//
//   RangeeFilmee rangee(session, fenetre, 1280, 360);
//   ASSERT_TRUE(rangee.attendre_image());                       // recording: the test acts now
//   aides::attendre_que([&] { return rangee.une_image([&](const auto& pixels) { … }); }, 60s);

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/pilote.hpp"

namespace e2e {

// The width and height of an X window of the program's display; {0, 0} when they cannot be read.
std::pair<int, int> taille_fenetre(const Session& session, const std::string& fenetre);

class RangeeFilmee {
public:
    using Pixels = std::vector<std::vector<int>>;  // {r, g, b} every `pas` pixels of the row

    // The row `y` of the window `fenetre` (an X id), `largeur` pixels from its left edge.
    RangeeFilmee(const Session& session, const std::string& fenetre, int largeur, int y, int pas = 1);
    RangeeFilmee(const RangeeFilmee&) = delete;
    RangeeFilmee& operator=(const RangeeFilmee&) = delete;

    // True once the first image is there (bounded wait): what the window shows from then on is recorded.
    bool attendre_image();
    // The first image.
    Pixels premiere() const;
    // Whether an image grabbed so far satisfies `condition`; reads only the images not yet seen.
    bool une_image(const std::function<bool(const Pixels&)>& condition);
    // ffmpeg's own words, for a failure's message.
    std::string erreurs() const { return ffmpeg_.erreurs(); }

private:
    std::vector<Pixels> nouvelles_images();

    int largeur_;
    int pas_;
    aides::DossierTemporaire dossier_;
    aides::Processus ffmpeg_;
    std::size_t lus_ = 0;  // bytes of the recording already read
    Pixels premiere_;
};

}  // namespace e2e
