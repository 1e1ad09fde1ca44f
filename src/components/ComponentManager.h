// The component tree of one run and the walk over it: every operation that looks at more than
// one component visits the tree with a ComponentManager::Visitor.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QzCompNode;
class QzComponent;
class QzRadioGroup;
class QzSubGroup;

class ComponentManager {
public:
    class Visitor {
    public:
        virtual void visit(QzComponent* component) = 0;
        // No walk calls it.
        virtual void visitNode(QzCompNode*) {}
        virtual void enterRadioGroup(QzRadioGroup*) {}
        virtual void enterSubGroup(QzSubGroup*) {}
        virtual void leaveSubGroup(QzSubGroup*) {}
        virtual void leaveRadioGroup(QzRadioGroup*) {}
        virtual ~Visitor();
    };

    // Takes ownership of the node and appends it to the top level.
    void addNode(QzCompNode* node);
    // Walks the whole tree in pre-order.
    void accept(Visitor& visitor) const;
    void visitNode(Visitor& visitor, const std::shared_ptr<QzCompNode>& node) const;
    // The product's top-level component named "base", else its first top-level component; an
    // empty id stands for any product.
    QzComponent* getBaseComponent(const std::string& productId) const;

    std::vector<std::shared_ptr<QzCompNode>> nodes;
};
