#pragma once
// What a pass notices without failing (a loop cut at its bound) goes to the translator's guard, which
// hands it to its caller once the translation ends: no pass writes to the log itself. Outside a
// translation (a pass called on its own) nothing is kept.

#include <string>
#include <vector>

namespace speedrun::transpiler {

// Collects the reports of this thread's passes for its lifetime.
class Signalements {
public:
    Signalements();
    ~Signalements();
    Signalements(const Signalements&) = delete;
    Signalements& operator=(const Signalements&) = delete;

    std::vector<std::string> extraire() { return std::move(textes_); }

private:
    friend void signaler(std::string texte);
    std::vector<std::string> textes_;
    Signalements* precedent_;
};

void signaler(std::string texte);

}  // namespace speedrun::transpiler
