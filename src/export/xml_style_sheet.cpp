/*
 * Holds the constant XSLT 1.0 text that an XSLT processor applies to the exported XML, and hands
 * it out as a view with nothing built at run time. The root template goes to CACHE, which emits
 * the title, one CSS rule for each STYLE and then the table from LINES. Rules and cells meet by
 * number: a STYLE with Id 2 gives the rule .Style2, and a CELL with StyleClass 2 gets the class
 * Style2. The templates match element names, attribute names and exact values that xml_writer.cpp
 * writes, such as True and 0px, so both sides have to change together.
 */
#include "export/xml_writer.h"

namespace korvane {

// Turns the export XML into the HTML writer's page: the same ".StyleN" rules (default
// borders as width 0 and colour rgb(0,0,0)), the same table with its sizing row, "<BR>" for
// line breaks and a non-breaking space for the "." of an empty cell.
std::string_view xmlExportStyleSheet() {
    // The XSL delimiter is needed because the sheet itself holds a closing bracket followed by a
    // quote, as after string(.), which would end a plain raw literal. The XML declaration must
    // stay the very first characters, so not even a line break may precede it. A cell with a
    // Height takes the sizing branch, and the table width is summed over LINE[1], so the sizing
    // line has to come first. The lines template calls itself once per line feed and drops a
    // carriage return just before it: A, CR, LF, B gives A, a break, B.
    static constexpr std::string_view kStyleSheet = R"XSL(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>

<xsl:template match="/">
  <xsl:apply-templates select="CACHE"/>
</xsl:template>

<xsl:template match="CACHE">
  <HTML>
  <HEAD>
  <TITLE><xsl:value-of select="TITLE"/></TITLE>
  <STYLE TYPE="text/css"><xsl:text>&lt;!--&#13;&#10;</xsl:text>
  <xsl:apply-templates select="STYLES/STYLE"/>
  <xsl:text>--&gt;</xsl:text></STYLE>
  </HEAD>
  <BODY>
  <xsl:apply-templates select="LINES"/>
  </BODY>
  </HTML>
</xsl:template>

<xsl:template name="border">
  <xsl:param name="side"/>
  <xsl:param name="border"/>
  <xsl:text> border-</xsl:text><xsl:value-of select="$side"/><xsl:text>-width: </xsl:text>
  <xsl:choose>
    <xsl:when test="$border/@IsDefault = 'True'">0</xsl:when>
    <xsl:otherwise><xsl:value-of select="$border/@Width"/></xsl:otherwise>
  </xsl:choose>
  <xsl:text>;</xsl:text>
</xsl:template>

<xsl:template name="border-color">
  <xsl:param name="side"/>
  <xsl:param name="border"/>
  <xsl:text> border-</xsl:text><xsl:value-of select="$side"/><xsl:text>-color: </xsl:text>
  <xsl:choose>
    <xsl:when test="$border/@IsDefault = 'True'">rgb(0,0,0)</xsl:when>
    <xsl:otherwise><xsl:value-of select="$border/@Color"/></xsl:otherwise>
  </xsl:choose>
  <xsl:text>;</xsl:text>
</xsl:template>

<xsl:template match="STYLE">
  <xsl:text>.Style</xsl:text><xsl:value-of select="@Id"/><xsl:text> { border-style: solid;</xsl:text>
  <xsl:choose>
    <xsl:when test="@CellPadding = '0px'">padding:0px;</xsl:when>
    <xsl:otherwise><xsl:text> padding:</xsl:text><xsl:value-of select="normalize-space(@CellPadding)"/><xsl:text>;</xsl:text></xsl:otherwise>
  </xsl:choose>
  <xsl:call-template name="border"><xsl:with-param name="side">left</xsl:with-param><xsl:with-param name="border" select="BORDER_LEFT"/></xsl:call-template>
  <xsl:call-template name="border"><xsl:with-param name="side">top</xsl:with-param><xsl:with-param name="border" select="BORDER_UP"/></xsl:call-template>
  <xsl:call-template name="border"><xsl:with-param name="side">right</xsl:with-param><xsl:with-param name="border" select="BORDER_RIGHT"/></xsl:call-template>
  <xsl:call-template name="border"><xsl:with-param name="side">bottom</xsl:with-param><xsl:with-param name="border" select="BORDER_DOWN"/></xsl:call-template>
  <xsl:call-template name="border-color"><xsl:with-param name="side">left</xsl:with-param><xsl:with-param name="border" select="BORDER_LEFT"/></xsl:call-template>
  <xsl:call-template name="border-color"><xsl:with-param name="side">top</xsl:with-param><xsl:with-param name="border" select="BORDER_UP"/></xsl:call-template>
  <xsl:call-template name="border-color"><xsl:with-param name="side">right</xsl:with-param><xsl:with-param name="border" select="BORDER_RIGHT"/></xsl:call-template>
  <xsl:call-template name="border-color"><xsl:with-param name="side">bottom</xsl:with-param><xsl:with-param name="border" select="BORDER_DOWN"/></xsl:call-template>
  <xsl:text> font-family: '</xsl:text><xsl:value-of select="@FontName"/><xsl:text>';</xsl:text>
  <xsl:text> mso-font-charset: </xsl:text><xsl:value-of select="@FontCharset"/><xsl:text>;</xsl:text>
  <xsl:if test="@Bold = 'True'"><xsl:text> font-weight: bold;</xsl:text></xsl:if>
  <xsl:if test="@Italic = 'True'"><xsl:text> font-style: italic;</xsl:text></xsl:if>
  <xsl:choose>
    <xsl:when test="@Underline = 'True'"><xsl:text> text-decoration: underline;</xsl:text></xsl:when>
    <xsl:when test="@StrikeOut = 'True'"><xsl:text> text-decoration: line-through;</xsl:text></xsl:when>
  </xsl:choose>
  <xsl:text> font-size: </xsl:text><xsl:value-of select="@FontSize"/><xsl:text>pt;</xsl:text>
  <xsl:text> color: </xsl:text><xsl:value-of select="@FontColor"/><xsl:text>;</xsl:text>
  <xsl:text> background-color: </xsl:text><xsl:value-of select="@BrushBkColor"/>
  <xsl:text>}&#13;&#10;&#13;&#10;</xsl:text>
</xsl:template>

<xsl:template match="LINES">
  <TABLE BORDER="0" CELLSPACING="0">
    <xsl:attribute name="WIDTH"><xsl:value-of select="sum(LINE[1]/CELL/@Width)"/></xsl:attribute>
    <xsl:apply-templates select="LINE"/>
  </TABLE>
</xsl:template>

<xsl:template match="LINE">
  <TR><xsl:apply-templates select="CELL"/></TR>
</xsl:template>

<xsl:template match="CELL">
  <TD>
    <xsl:choose>
      <xsl:when test="@Height">
        <xsl:attribute name="WIDTH"><xsl:value-of select="@Width"/></xsl:attribute>
        <xsl:attribute name="HEIGHT"><xsl:value-of select="@Height"/></xsl:attribute>
      </xsl:when>
      <xsl:otherwise>
        <xsl:if test="@ColSpan"><xsl:attribute name="COLSPAN"><xsl:value-of select="@ColSpan"/></xsl:attribute></xsl:if>
        <xsl:if test="@RowSpan"><xsl:attribute name="ROWSPAN"><xsl:value-of select="@RowSpan"/></xsl:attribute></xsl:if>
        <xsl:attribute name="NOWRAP">NOWRAP</xsl:attribute>
        <xsl:attribute name="ALIGN"><xsl:value-of select="translate(@Align, 'lefcntrigh', 'LEFCNTRIGH')"/></xsl:attribute>
        <xsl:attribute name="CLASS">Style<xsl:value-of select="@StyleClass"/></xsl:attribute>
        <xsl:if test="@Width"><xsl:attribute name="WIDTH"><xsl:value-of select="@Width"/></xsl:attribute></xsl:if>
        <xsl:choose>
          <xsl:when test="IMAGE"><xsl:apply-templates select="IMAGE"/></xsl:when>
          <xsl:when test="string(.) = '.'">&#160;</xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="lines"><xsl:with-param name="text" select="string(.)"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:otherwise>
    </xsl:choose>
  </TD>
</xsl:template>

<xsl:template match="IMAGE">
  <IMG><xsl:attribute name="SRC"><xsl:value-of select="@Src"/></xsl:attribute></IMG>
</xsl:template>

<xsl:template name="lines">
  <xsl:param name="text"/>
  <xsl:choose>
    <xsl:when test="contains($text, '&#10;')">
      <xsl:variable name="head" select="substring-before($text, '&#10;')"/>
      <xsl:choose>
        <xsl:when test="substring($head, string-length($head)) = '&#13;'">
          <xsl:value-of select="substring($head, 1, string-length($head) - 1)"/>
        </xsl:when>
        <xsl:otherwise><xsl:value-of select="$head"/></xsl:otherwise>
      </xsl:choose>
      <BR/>
      <xsl:call-template name="lines"><xsl:with-param name="text" select="substring-after($text, '&#10;')"/></xsl:call-template>
    </xsl:when>
    <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
  </xsl:choose>
</xsl:template>

</xsl:stylesheet>
)XSL";
    // The view points into static storage, so it stays valid after the return and the caller has
    // nothing to free; its length leaves out the terminating null. Three details of the text above
    // matter when editing it. The test for the dot compares the whole cell string, so the writer
    // may put no blank or line break around it. Underline is tested before strike-out, so a font
    // with both shows only the underline. The translate call upper-cases just the letters of left,
    // center and right, so another alignment word would need its letters added to both lists.
    return kStyleSheet;
}

}  // namespace korvane
