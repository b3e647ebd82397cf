#pragma once
// Events for the pages, gathered between two deliveries. The core emits from any thread and, with a busy
// chat, hundreds of times a second; each page then gets one script per delivery carrying every event in
// the order it was emitted, instead of one script evaluation (an IPC to the web process and a compilation
// there) per event.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct EvenementPage {
    std::string nom;
    std::string charge;                // compact JSON
    std::optional<std::string> label;  // one window, or every window with the bridge
};

class LotEvenements {
public:
    // True when this event opens a new batch: its delivery has to be scheduled. Further events join that
    // batch until it is taken.
    bool ajouter(EvenementPage evenement);
    // The batch, in emission order; the next event opens a new one.
    std::vector<EvenementPage> prendre();

private:
    std::mutex mutex_;
    std::vector<EvenementPage> attente_;
    bool planifie_ = false;
};

// The script that hands the page of window `label` the events of `lot` meant for it (addressed to it or to
// every window, and allowed there), in order; empty when none is.
std::string script_livraison(const std::vector<EvenementPage>& lot, std::string_view label);
