// A product extension taken from the extension catalog. Its catalog code, display name and
// download URL are properties, so evaluated texts can refer to them as [EXT_CODE] and so on.
#pragma once

#include <memory>
#include <string>

#include "packages/Package.h"

class ExtCatalogPackage : public Package {
public:
    ExtCatalogPackage(const std::string& name, const std::string& versionText);
    ~ExtCatalogPackage() override;

    // Makes a copy of the element that described the package its XML element; the package owns
    // the copy.
    void keepXmlCopy(const TiXmlElement& element);

    std::string getCode() const { return getProperty("EXT_CODE"); }
    void setCode(const std::string& value) { setProperty("EXT_CODE", value); }
    std::string getDisplayName() const { return getProperty("EXT_DISPLAY_NAME"); }
    void setDisplayName(const std::string& value) { setProperty("EXT_DISPLAY_NAME", value); }
    std::string getDownloadUrl() const { return getProperty("EXT_DOWNLOAD_URL"); }
    void setDownloadUrl(const std::string& value) { setProperty("EXT_DOWNLOAD_URL", value); }

private:
    std::unique_ptr<TiXmlElement> ownXml;
};
