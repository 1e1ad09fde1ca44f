/*
 * Ties the package's XML node to a clone that the package itself owns, so the caller's document
 * may go first.
 */
#include "packages/ExtCatalogPackage.h"

#include <tinyxml.h>

ExtCatalogPackage::ExtCatalogPackage(const std::string& packageName, const std::string& versionText)
    : Package(packageName, versionText) {}

ExtCatalogPackage::~ExtCatalogPackage() = default;

void ExtCatalogPackage::keepXmlCopy(const TiXmlElement& element) {
    ownXml.reset(static_cast<TiXmlElement*>(element.Clone()));
    setXmlNode(ownXml.get());
}
