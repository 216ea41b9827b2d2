<?xml version="1.0" encoding="UTF-8"?>
<!-- The translated ZDF deal file to the staging layout: every DEAL becomes a REGT whose
     elements are named after the staging table's columns. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <xsl:template match="/DEALS">
    <REGTS>
      <xsl:apply-templates select="DEAL"/>
    </REGTS>
  </xsl:template>

  <xsl:template match="DEAL">
    <REGT>
      <Control><xsl:value-of select="DEALNO"/></Control>
      <Batch><xsl:value-of select="STOCKNO"/></Batch>
      <VehVIN><xsl:value-of select="VIN"/></VehVIN>
      <Owner1Type><xsl:value-of select="BUYERTYPE"/></Owner1Type>
      <xsl:choose>
        <xsl:when test="BUYERTYPE = 'L'">
          <Lessee1LastName><xsl:value-of select="LESSEELAST"/></Lessee1LastName>
          <Lessee1FirstName><xsl:value-of select="LESSEEFIRST"/></Lessee1FirstName>
          <Owner1LastName><xsl:value-of select="BUYERLAST"/></Owner1LastName>
        </xsl:when>
        <xsl:otherwise>
          <Owner1LastName><xsl:value-of select="BUYERLAST"/></Owner1LastName>
          <Owner1FirstName><xsl:value-of select="BUYERFIRST"/></Owner1FirstName>
          <Owner1MiddleName><xsl:value-of select="BUYERMIDDLE"/></Owner1MiddleName>
        </xsl:otherwise>
      </xsl:choose>
      <OwnerAddr1><xsl:value-of select="STREET"/></OwnerAddr1>
      <OwnerCity><xsl:value-of select="CITY"/></OwnerCity>
      <OwnerState><xsl:value-of select="STATE"/></OwnerState>
      <OwnerZip><xsl:value-of select="ZIP"/></OwnerZip>
      <Owner1Phone><xsl:value-of select="PHONE"/></Owner1Phone>
      <VehPrimColor><xsl:value-of select="COLOR"/></VehPrimColor>
      <PlateTypeColor><xsl:value-of select="PLATE"/></PlateTypeColor>
      <NumLiens><xsl:value-of select="LIENS"/></NumLiens>
      <VehSalesPrice><xsl:value-of select="PRICE"/></VehSalesPrice>
      <VehPurchaseDate><xsl:value-of select="SALEDATE"/></VehPurchaseDate>
      <VehOdometer><xsl:value-of select="ODOMETER"/></VehOdometer>
    </REGT>
  </xsl:template>
</xsl:stylesheet>
