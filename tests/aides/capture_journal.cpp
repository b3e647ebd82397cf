#include "aides/capture_journal.hpp"

#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "lib/journal_sortie.hpp"

namespace aides {

// Owns its text, so a record written late (another thread) never reaches freed memory.
class SortieMemoire final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::string texte() {
        std::lock_guard verrou(mutex_);
        return texte_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        spdlog::memory_buf_t tampon;
        formatter_->format(message, tampon);
        texte_.append(tampon.data(), tampon.size());
    }
    void flush_() override {}

private:
    std::string texte_;
};

CaptureJournal::CaptureJournal() : sortie_(std::make_shared<SortieMemoire>()) {
    journal::installer(sortie_, journal::Filtre::depuis_texte("trace"), false);
}

CaptureJournal::~CaptureJournal() {
    journal::installer(std::make_shared<spdlog::sinks::stderr_sink_mt>(), journal::Filtre::depuis_texte("info"), false);
}

std::string CaptureJournal::texte() const { return sortie_->texte(); }

}  // namespace aides
