#include "export/xlsx_parts.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace korvane::xlsx {
namespace {

constexpr std::string_view kRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kDocumentRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kContentTypePrefix = "application/vnd.openxmlformats-";
constexpr int kFirstCustomFormat = 164;
// The order the image types are declared in, whatever order the pictures came in.
constexpr std::array<std::string_view, 4> kImageExtensions = {"png", "jpeg", "bmp", "gif"};

template <typename Number>
void appendNumber(std::string& out, Number value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void appendRelation(std::string& out, int id, std::string_view type, std::string_view target) {
    out += "<Relationship Id=\"rId";
    appendNumber(out, id);
    out += "\" Type=\"";
    out += type;
    out += "\" Target=\"";
    out += target;
    out += "\"/>";
}

std::string relations(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out(kDeclaration);
    out += "<Relationships xmlns=\"";
    out += kRelationshipsNamespace;
    out += "\">";
    int id = 0;
    for (const auto& [type, target] : entries) appendRelation(out, ++id, type, target);
    out += "</Relationships>";
    return out;
}

std::string documentRelation(std::string_view kind) { return std::string(kDocumentRelations) + "/" + std::string(kind); }

void appendOverride(std::string& out, std::string_view part, std::string_view type) {
    out += "<Override PartName=\"";
    out += part;
    out += "\" ContentType=\"";
    out += kContentTypePrefix;
    out += type;
    out += "\"/>";
}

void appendElement(std::string& out, std::string_view name, std::int64_t value) {
    out += '<';
    out += name;
    out += '>';
    appendNumber(out, value);
    out += "</";
    out += name;
    out += '>';
}

void appendAnchor(std::string& out, const Anchor& anchor, std::size_t index) {
    out += "<xdr:twoCellAnchor><xdr:from>";
    appendElement(out, "xdr:col", anchor.fromColumn);
    appendElement(out, "xdr:colOff", anchor.fromColumnOffset);
    appendElement(out, "xdr:row", anchor.fromRow);
    appendElement(out, "xdr:rowOff", anchor.fromRowOffset);
    out += "</xdr:from><xdr:to>";
    appendElement(out, "xdr:col", anchor.toColumn);
    appendElement(out, "xdr:colOff", anchor.toColumnOffset);
    appendElement(out, "xdr:row", anchor.toRow);
    appendElement(out, "xdr:rowOff", anchor.toRowOffset);
    out += "</xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"";
    appendNumber(out, index + 2);
    out += "\" name=\"Picture ";
    appendNumber(out, index + 1);
    out += "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill>"
           "<a:blip xmlns:r=\"";
    out += kDocumentRelations;
    out += "\" r:embed=\"rId";
    appendNumber(out, anchor.relation);
    out += "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"";
    appendNumber(out, anchor.x);
    out += "\" y=\"";
    appendNumber(out, anchor.y);
    out += "\"/><a:ext cx=\"";
    appendNumber(out, anchor.width);
    out += "\" cy=\"";
    appendNumber(out, anchor.height);
    out += "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>"
           "</xdr:twoCellAnchor>";
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
}

void appendAttribute(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '"')
            out += "&quot;";
        else
            appendEscaped(out, std::string_view(&c, 1));
    }
}

std::string contentTypesPart(const std::vector<SheetPart>& sheets, const std::vector<std::string_view>& mediaExtensions) {
    std::string out(kDeclaration);
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    for (const std::string_view extension : kImageExtensions)
        for (const std::string_view used : mediaExtensions)
            if (used == extension) {
                out += "<Default Extension=\"";
                out += extension;
                out += "\" ContentType=\"image/";
                out += extension;
                out += "\"/>";
                break;
            }
    appendOverride(out, "/docProps/app.xml", "officedocument.extended-properties+xml");
    appendOverride(out, "/docProps/core.xml", "package.core-properties+xml");
    appendOverride(out, "/xl/styles.xml", "officedocument.spreadsheetml.styles+xml");
    appendOverride(out, "/xl/theme/theme1.xml", "officedocument.theme+xml");
    appendOverride(out, "/xl/workbook.xml", "officedocument.spreadsheetml.sheet.main+xml");
    for (std::size_t n = 1; n <= sheets.size(); ++n)
        appendOverride(out, "/xl/worksheets/sheet" + std::to_string(n) + ".xml",
                       "officedocument.spreadsheetml.worksheet+xml");
    for (const SheetPart& sheet : sheets)
        if (sheet.drawing > 0)
            appendOverride(out, "/xl/drawings/drawing" + std::to_string(sheet.drawing) + ".xml",
                           "officedocument.drawing+xml");
    out += "</Types>";
    return out;
}

std::string packageRelationsPart() {
    return relations({{documentRelation("officeDocument"), "xl/workbook.xml"},
                      {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                       "docProps/core.xml"},
                      {documentRelation("extended-properties"), "docProps/app.xml"}});
}

std::string workbookRelationsPart(std::size_t sheets) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t n = 1; n <= sheets; ++n)
        entries.emplace_back(documentRelation("worksheet"), "worksheets/sheet" + std::to_string(n) + ".xml");
    entries.emplace_back(documentRelation("theme"), "theme/theme1.xml");
    entries.emplace_back(documentRelation("styles"), "styles.xml");
    return relations(entries);
}

std::string workbookPart(const std::vector<SheetPart>& sheets) {
    std::string out(kDeclaration);
    out += "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"";
    out += kDocumentRelations;
    out += "\"><fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
           "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" "
           "windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>";
    for (std::size_t n = 0; n < sheets.size(); ++n) {
        out += "<sheet name=\"";
        appendAttribute(out, sheets[n].name);
        out += "\" sheetId=\"";
        appendNumber(out, n + 1);
        out += "\" r:id=\"rId";
        appendNumber(out, n + 1);
        out += "\"/>";
    }
    out += "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
    return out;
}

std::string applicationPart(const std::vector<SheetPart>& sheets) {
    std::string out(kDeclaration);
    out += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
           "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>"
           "</vt:variant><vt:variant><vt:i4>";
    appendNumber(out, sheets.size());
    out += "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"";
    appendNumber(out, sheets.size());
    out += "\" baseType=\"lpstr\">";
    for (const SheetPart& sheet : sheets) {
        out += "<vt:lpstr>";
        appendEscaped(out, sheet.name);
        out += "</vt:lpstr>";
    }
    out += "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate>"
           "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion>"
           "</Properties>";
    return out;
}

std::string corePart(std::time_t created) {
    std::tm utc{};
    gmtime_r(&created, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string out(kDeclaration);
    out += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy>"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">";
    out += stamp;
    out += "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">";
    out += stamp;
    out += "</dcterms:modified></cp:coreProperties>";
    return out;
}

std::string stylesPart(const std::vector<CellStyle>& styles) {
    // Number formats of their own get numbers from 164 on, once each, in the styles' order.
    std::vector<std::string> formats;
    bool bold = false;
    for (const CellStyle& style : styles) {
        bold = bold || style.bold;
        if (!style.numberFormat.empty() &&
            std::find(formats.begin(), formats.end(), style.numberFormat) == formats.end())
            formats.push_back(style.numberFormat);
    }
    std::string out(kDeclaration);
    out += "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (!formats.empty()) {
        out += "<numFmts count=\"";
        appendNumber(out, formats.size());
        out += "\">";
        for (std::size_t n = 0; n < formats.size(); ++n) {
            out += "<numFmt numFmtId=\"";
            appendNumber(out, kFirstCustomFormat + n);
            out += "\" formatCode=\"";
            appendAttribute(out, formats[n]);
            out += "\"/>";
        }
        out += "</numFmts>";
    }
    constexpr std::string_view kFont = "<sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
                                       "<scheme val=\"minor\"/></font>";
    out += bold ? "<fonts count=\"2\">" : "<fonts count=\"1\">";
    out += "<font>";
    out += kFont;
    if (bold) {
        out += "<font><b/>";
        out += kFont;
    }
    out += "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
           "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/>"
           "<bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
           "fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"";
    appendNumber(out, styles.size() + 1);
    out += "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    for (const CellStyle& style : styles) {
        const auto format = std::find(formats.begin(), formats.end(), style.numberFormat);
        out += "<xf numFmtId=\"";
        appendNumber(out, style.numberFormat.empty() ? 0 : kFirstCustomFormat + (format - formats.begin()));
        out += style.bold ? "\" fontId=\"1\"" : "\" fontId=\"0\"";
        out += " fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        if (!style.numberFormat.empty()) out += " applyNumberFormat=\"1\"";
        if (style.bold) out += " applyFont=\"1\"";
        out += "/>";
    }
    out += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
           "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
    return out;
}

std::string sheetRelationsPart(int drawing) {
    return relations({{documentRelation("drawing"), "../drawings/drawing" + std::to_string(drawing) + ".xml"}});
}

std::string drawingRelationsPart(const std::vector<std::string>& targets) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& target : targets) entries.emplace_back(documentRelation("image"), "../media/" + target);
    return relations(entries);
}

std::string drawingPart(const std::vector<Anchor>& anchors) {
    std::string out(kDeclaration);
    out += "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
    for (std::size_t n = 0; n < anchors.size(); ++n) appendAnchor(out, anchors[n], n);
    out += "</xdr:wsDr>";
    return out;
}

}  // namespace korvane::xlsx
