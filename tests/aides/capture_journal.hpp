#pragma once
// Captures every log record written while it lives (filter "trace"), then puts standard error back.

#include <memory>
#include <string>

namespace aides {

class SortieMemoire;

class CaptureJournal {
public:
    CaptureJournal();
    ~CaptureJournal();
    CaptureJournal(const CaptureJournal&) = delete;
    CaptureJournal& operator=(const CaptureJournal&) = delete;

    std::string texte() const;
    bool contient(std::string_view morceau) const { return texte().find(morceau) != std::string::npos; }

private:
    std::shared_ptr<SortieMemoire> sortie_;
};

}  // namespace aides
