#pragma once
// The input viewer's keyboard subscriber: every change of a physical key becomes "input-viewer:clavier"
// {touche: the key's DOM `code` name, etat: "down" or "up"}, for every key the viewer knows a name of.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "capture_clavier/moteur.hpp"

namespace input_viewer {

struct Capture;

// The name the viewer gives a key; nothing for keys it does not show (F13 to F24, Pause, media keys).
std::optional<std::string> nom_touche(std::uint32_t code);

class SubscriberInputViewer final : public capture_clavier::SubscriberClavier {
public:
    // Speaks only while the capture it was registered for runs.
    explicit SubscriberInputViewer(std::shared_ptr<const Capture> capture) : capture_(std::move(capture)) {}

    std::optional<std::vector<std::uint32_t>> codes_surveilles() override { return std::nullopt; }
    void touche_changee(AppHandle& app, std::uint32_t code, bool avant, bool apres,
                        const capture_clavier::Modificateurs& modificateurs) override;

private:
    std::shared_ptr<const Capture> capture_;
};

}  // namespace input_viewer
