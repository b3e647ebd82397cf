#pragma once
// What the diagnostics' HTTP tests answer the page.

#include <cstdint>
#include <optional>
#include <string>

#include "lib/contrat/forme.hpp"

namespace diagnostic {

struct ResultatTestHttp {
    bool ok = false;                    // a status from 200 to 299
    std::uint16_t status = 0;           // 0 when no response came
    std::optional<std::string> erreur;  // why no response came
};
BOOST_DESCRIBE_STRUCT(ResultatTestHttp, (), (ok, status, erreur))

struct ResultatTestHttpCorps {
    bool ok = false;
    std::uint16_t status = 0;
    std::string body;  // empty when no response came or it could not be read
    std::optional<std::string> erreur;
};
BOOST_DESCRIBE_STRUCT(ResultatTestHttpCorps, (), (ok, status, body, erreur))

}  // namespace diagnostic
