#include "python/read_request.h"

#include <optional>

#include "batch/batch_messages.h"
#include "common/host_codepage.h"
#include "encoding/code_page_numbers.h"
#include "encoding/codec_aliases.h"
#include "loading/table_code_page.h"
#include "python/python_errors.h"
#include "python/python_messages.h"

namespace korvane {

CodecKind requestedSourceCodec(const std::string& path, const TextRequest& request,
                               CodePageFacts& facts) {
    facts = {};
    // A header that cannot be read leaves the reader to raise its own error.
    try {
        facts.stated = statedCodePage(path);
    } catch (...) {
        facts.stated = 0;
    }
    if (!request.codePage.empty()) {
        const std::optional<CodecKind> chosen = codecKindOfUserName(request.codePage);
        if (!chosen) throw RequestError(format(batch_messages::kUnknownCodePage, request.codePage.c_str()));
        facts.chosen = codePageOfCodecKind(*chosen);
        facts.used = facts.chosen;
        return *chosen;
    }
    CodecKind source = CodecKind::None;
    if (request.detect && facts.stated == 0) {
        // As in the batch: a detection that fails leaves the table's own page, and the read
        // meets the same failure and raises it.
        try {
            const TableCodePage found = findTableCodePage(path, localeDefaultCodecKind());
            facts.detectionRan = found.detected;
            source = found.detectedKind();
            facts.detected = codePageOfCodecKind(source);
        } catch (...) {
            source = CodecKind::None;
        }
    }
    facts.used = usedCodePage(facts, facts.stated);
    return source;
}

int usedCodePage(const CodePageFacts& facts, int statedCodePage) {
    if (facts.chosen != 0) return facts.chosen;
    if (facts.detected != 0) return facts.detected;
    return statedCodePage != 0 ? statedCodePage : hostCodePages().localeAnsi;
}

ReadOptions pythonReadOptions(CodecKind source, bool deleted, std::size_t batchRecords, ErrorSink* errors) {
    ReadOptions options;
    options.conversion = {source, CodecKind::Utf8, CodecErrorAction::Ignore, CodecErrorAction::Replace, '?', '?'};
    options.hostPages = hostCodePages();
    options.batchRecords = batchRecords;
    options.includeDeleted = deleted;
    options.errors = errors;
    return options;
}

}  // namespace korvane
