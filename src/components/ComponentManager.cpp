#include "components/ComponentManager.h"

#include "common/error.h"
#include "components/QzComponent.h"
#include "messages/Messages.h"

ComponentManager::Visitor::~Visitor() = default;

void ComponentManager::addNode(QzCompNode* node) { nodes.push_back(std::shared_ptr<QzCompNode>(node)); }

void ComponentManager::accept(Visitor& visitor) const {
    for (const std::shared_ptr<QzCompNode>& node : nodes) {
        // A copy keeps the node alive while a visitor edits the tree.
        std::shared_ptr<QzCompNode> held = node;
        visitNode(visitor, held);
    }
}

void ComponentManager::visitNode(Visitor& visitor, const std::shared_ptr<QzCompNode>& node) const {
    if (auto* component = dynamic_cast<QzComponent*>(node.get())) {
        visitor.visit(component);
        return;
    }
    throw INTERNAL_ERROR;
}

QzComponent* ComponentManager::getBaseComponent(const std::string& productId) const {
    if (nodes.empty()) {
        static Messages msgs;
        error e(3, 1, 1, 3);
        e << msgs.getMessage("err_binf3_nocomps2");
        throw e;
    }
    auto ofProduct = [&productId](const std::shared_ptr<QzCompNode>& node) -> QzComponent* {
        auto* component = dynamic_cast<QzComponent*>(node.get());
        if (!component) return nullptr;
        if (!productId.empty() && component->getProductId() != productId) return nullptr;
        return component;
    };
    for (const auto& node : nodes) {
        QzComponent* component = ofProduct(node);
        if (component && component->name == "base") return component;
    }
    for (const auto& node : nodes) {
        if (QzComponent* component = ofProduct(node)) return component;
    }
    throw INTERNAL_ERROR;
}
