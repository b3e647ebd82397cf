#pragma once
// A private X display for one test: an Xvfb of its own on a free display number, so the keys and
// clicks a test sends reach no other test's window, and no other test's typing reaches its capture.
// While it lives, DISPLAY of this process names it.
//
//   aides::AffichageVirtuel affichage;
//   affichage.outil({"xdotool", "keydown", "a"});

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aides/processus.hpp"

namespace aides {

class AffichageVirtuel {
public:
    // `options`: more Xvfb options ("-extension", "…").
    explicit AffichageVirtuel(std::vector<std::string> options = {});
    ~AffichageVirtuel();
    AffichageVirtuel(const AffichageVirtuel&) = delete;
    AffichageVirtuel& operator=(const AffichageVirtuel&) = delete;

    const std::string& nom() const { return nom_; }  // ":N"
    // Runs an X tool (xdotool, setxkbmap…) found on the PATH against this display; true when it
    // ended with status 0 within 10 s.
    bool outil(std::vector<std::string> arguments) const;

private:
    std::unique_ptr<Processus> serveur_;
    std::string nom_;
    std::optional<std::string> display_precedent_;
};

// How many threads of this process carry this name (/proc/self/task/*/comm).
int fils_nommes(std::string_view nom);

}  // namespace aides
