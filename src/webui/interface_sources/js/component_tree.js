/* The component tree of the component selection pages: builds one tree per product from the page's
 * globals (products, updateComponentsMode, updateComponentsByDefault, QzTexts), keeps every item's
 * state ('install', 'remove', 'leave') and writes the hidden form fields that the post reads.
 * Every text that comes from the installation source is put into the page as text, never as markup. */

var Qz = { _products: [] };

Qz.text = function(key) {
    return (typeof QzTexts != 'undefined' && QzTexts[key]) ? QzTexts[key] : '';
};

Qz.setText = function(element, text) {
    element.textContent = text == null ? '' : String(text);
};

/* Applies a group's state to one of its items. */
Qz.applyState = function(item, state) {
    if (state == 'install') item.install();
    else if (state == 'remove') item.remove();
    else if (state == 'leave') {
        if (item.isInstalled()) item.leaveInstalled();
        else item.leaveNotInstalled();
    }
};

/* ---- products ------------------------------------------------------------------------------- */

Qz.Product = Class.create({
    initialize: function(id, config) {
        this._components = [];
        this._allComponents = [];
        this._componentGroups = [];
        this.id = id;
        this.config = config;
        this.htmlElement = new Element('div', { 'class': 'sh-box' });
        this.htmlElement.update('<div class="heading clear"><h3></h3></div><ul></ul>');
        this.headerElement = this.htmlElement.down('h3');
        Qz.setText(this.headerElement, config.name);
        this.headerElement.observe('click', function() { this.htmlElement.toggleClassName('hide'); }.bind(this));
        this.containerElement = this.htmlElement.down('ul');
        this.componentsFormElement = new Element('input', { type: 'hidden', name: id + '_components', value: '' });
        this.htmlElement.insert(this.componentsFormElement);
        (config.components || []).each(function(entry) { this.addComponentElementOrGroup(this, entry); }, this);
        this._allComponents.invoke('updateAppearance');
        this.componentsFormElement.value = this._allComponents.map(function(c) { return c.getId(); }).join(' ');
        if (!updateComponentsMode && this.isUninstallSupported()) $('page').addClassName('l-dropdowns');
        Qz._products.push(id);
    },
    getId: function() { return this.id; },
    isUninstallSupported: function() { return this.config.uninstall === true; },
    addComponent: function(component) { this._components.push(component); },
    addComponentGroup: function(group) { this._componentGroups.push(group); },
    registerComponent: function(component) { this._allComponents.push(component); },
    addComponentElementOrGroup: function(parent, entry) {
        if (entry.type == 'group' || entry.type == 'radiogroup') {
            var group = Qz.createAnyComponentGroup(this, parent, entry);
            if (parent !== this) this._componentGroups.push(group);
            parent.addComponentGroup(group);
            (entry.components || []).each(function(sub) { this.addComponentElementOrGroup(group, sub); }, this);
            var element = group.getHtmlElement();
            if (element) parent.getContainerElement().insert(element);
        } else if (entry.type == 'component') {
            if (updateComponentsMode && entry.action != 'update' && entry.action != 'upgrade') return;
            var component = Qz.createComponent(this, parent, entry);
            parent.addComponent(component);
            parent.getContainerElement().insert(component.getHtmlElement());
        }
    },
    updateAppearance: function() {},
    show: function() {},
    hide: function() {},
    getContainerElement: function() { return this.containerElement; },
    getHtmlElement: function() { return this.htmlElement; }
});

/* A product whose installed components are hidden while the box in its heading is ticked. */
Qz.Product.WithHidableInstalledComponents = Class.create(Qz.Product, {
    initialize: function($super, id, config) {
        $super(id, config);
        var label = new Element('label');
        this.filterElement = new Element('input', { 'class': 'chbox', type: 'checkbox' });
        label.insert(this.filterElement);
        label.appendChild(document.createTextNode(Qz.text('web_show_only_installed')));
        this.htmlElement.down('.heading').insert(label);
        this.filterElement.checked = true;
        this._applyFilter();
        this.filterElement.observe('click', this._applyFilter.bind(this));
    },
    _applyFilter: function() {
        var hideInstalled = this.filterElement.checked;
        this._allComponents.each(function(component) {
            if (!hideInstalled) component.show();
            else if (component.isInstalled()) component.hide();
        });
    }
});

/* ---- tree items ----------------------------------------------------------------------------- */

Qz.ComponentBase = Class.create({
    initialize: function(product, parent, config) {
        this.product = product;
        this.parent = parent;
        this.config = config;
        this.markedFor = null;
        this.titleElement = null;
        this.htmlElement = new Element('li');
        this._createContent();
        if (this.titleElement && this._attachHint) this._attachHint();
        this._afterContent();
    },
    _createContent: function() {},
    _afterContent: function() {},
    getId: function() { return this.config.id; },
    _setState: function(state) {
        this.markedFor = state;
        this._onStateUpdated();
        this.updateAppearance();
    },
    install: function() { this._setState('install'); },
    remove: function() { this._setState('remove'); },
    leaveInstalled: function() { this._setState('leave'); },
    leaveNotInstalled: function() { this._setState('leave'); },
    isInstalled: function() { return this.config.installed === true; },
    isSelected: function() {
        if (this.markedFor == 'install') return true;
        return !updateComponentsMode && this.isInstalled() && this.markedFor == 'leave';
    },
    show: function() { this.htmlElement.show(); },
    hide: function() { this.htmlElement.hide(); },
    updateAppearance: function() {
        if (this.parent && this.parent.updateAppearance) this.parent.updateAppearance();
        if (this._updateHint) this._updateHint();
        if (this._updateDropdown) this._updateDropdown();
        if (this._updateCheckbox) this._updateCheckbox();
    },
    getHtmlElement: function() { return this.htmlElement; },
    _onStateUpdated: function() {}
});

/* What every component has: its state field, its registration and its first state. */
Qz.ComponentBase.RegularMethods = {
    _afterContent: function() {
        this.stateField = new Element('input', { type: 'hidden', name: this.product.getId() + '_' + this.getId(), value: '' });
        this.titleElement.insert(this.stateField);
        this.product.registerComponent(this);
        var config = this.config;
        if (config.markedForInstall && (updateComponentsByDefault || !this.isInstalled())) this.install();
        else if (config.markedForRemove) this.remove();
        if (this.markedFor == null) {
            if (this.isInstalled()) this.leaveInstalled();
            else this.leaveNotInstalled();
        }
    },
    _onStateUpdated: function() { this.stateField.value = this.markedFor; },
    /* Only an installed component that can be uninstalled is removed. */
    remove: function() {
        if (!this.isInstalled()) {
            this.leaveNotInstalled();
            return;
        }
        if (!this.config.uninstallSupport) {
            this.updateAppearance();
            return;
        }
        this._setState('remove');
    }
};

Qz.ComponentGroup = Class.create(Qz.ComponentBase, {
    initialize: function($super, product, parent, config) {
        this._components = [];
        this._subgroups = [];
        $super(product, parent, config);
    },
    _afterContent: function() {
        this.htmlElement.addClassName('component-group-box');
        this.groupContentElement = new Element('ul', { 'class': 'component-group-content' });
        this.htmlElement.insert(this.groupContentElement);
        if (this._attachExpand) this._attachExpand();
    },
    addComponent: function(component) { this._components.push(component); },
    addComponentGroup: function(group) { this._subgroups.push(group); },
    getContainerElement: function() { return this.groupContentElement; },
    isInstalled: function() { return false; },
    leave: function() { this._setState('leave'); },
    _onStateUpdated: function() {
        var state = this.markedFor;
        this._components.concat(this._subgroups).each(function(item) { Qz.applyState(item, state); });
    },
    _getSelectedCount: function() {
        var count = this._components.findAll(function(c) { return c.isSelected(); }).length;
        this._subgroups.each(function(g) { count += g._getSelectedCount(); });
        return count;
    },
    _getTotalCount: function() {
        var count = this._components.length;
        this._subgroups.each(function(g) { count += g._getTotalCount(); });
        return count;
    }
});

Qz.ComponentRadioGroup = Class.create(Qz.ComponentGroup, {
    initialize: function($super, product, parent, config) {
        this._selectedComponent = null;
        $super(product, parent, config);
    },
    addComponent: function($super, component) {
        $super(component);
        if (!this._selectedComponent && component.isSelected()) this._selectedComponent = component;
    },
    selectSubcomponent: function(member) {
        var previous = this._selectedComponent;
        if (previous && previous !== member) {
            if (previous.isInstalled()) previous.remove();
            else previous.leaveNotInstalled();
        }
        this._selectedComponent = member;
        if (member.isInstalled() && member.config.action == 'up2date') member.leaveInstalled();
        else member.install();
        this.updateAppearance();
    },
    isInstalled: function() { return !!(this._selectedComponent && this._selectedComponent.isInstalled()); },
    leave: function() {
        if (this.product.isUninstallSupported()) {
            this.markedFor = 'leave';
            this._onStateUpdated();
        }
        this.updateAppearance();
    },
    _onStateUpdated: function() {
        if (this._selectedComponent) Qz.applyState(this._selectedComponent, this.markedFor);
    },
    _getSelectedCount: function() {
        return this._selectedComponent && this._selectedComponent.isSelected() ? 1 : 0;
    },
    _getTotalCount: function() { return this._components.length > 0 ? 1 : 0; }
});

/* ---- widgets -------------------------------------------------------------------------------- */

Qz.nameSpan = function(text) {
    var span = new Element('span', { 'class': 'component-name' });
    Qz.setText(span, text);
    return span;
};

Qz.dropdownBox = function(item, inactive) {
    var box = new Element('div', { 'class': 'dropdown-box' });
    box.update('  <div class="dropdown-heading"><em></em><span></span></div>' + '  <div class="dropdown-content">' +
               '   <ul class="dropdown-list">' + '   </ul>' + '  </div>');
    if (inactive) box.addClassName('inactive');
    box.observe('click', function() {
        if (!box.hasClassName('inactive')) box.toggleClassName('dropdown-box-expanded');
    });
    box.observe('mouseleave', function() {
        if (!box.hasClassName('inactive')) box.removeClassName('dropdown-box-expanded');
    });
    item.dropdownElement = box;
    item.dropdownStateElement = box.down('.dropdown-heading span');
    item.dropdownListElement = box.down('ul.dropdown-list');
    item.htmlElement.insert({ top: box });
};

Qz.dropdownEntry = function(item, spanClass, textKey, action, hidden) {
    var entry = new Element('li', { 'class': 'dropdown-item' });
    var span = new Element('span', { 'class': spanClass });
    Qz.setText(span, Qz.text(textKey));
    entry.insert(span);
    item.dropdownListElement.insert(entry);
    if (action) entry.observe('click', action);
    if (hidden) entry.hide();
    return entry;
};

Qz.setStateClass = function(element, name) {
    ['installed', 'partly-installed', 'not-installed'].each(function(c) { element.removeClassName(c); });
    element.addClassName(name);
};

Qz.ComponentBase.WithHintMixin = {
    _attachHint: function() {
        this.hintElement = new Element('span', { 'class': 'component-state' });
        this.titleElement.insert(this.hintElement);
    },
    _updateHint: function() {
        var hint = this.hintElement;
        if (!hint) return;
        Qz.setText(hint, '');
        hint.removeClassName('to-be-deleted');
        hint.removeClassName('to-be-installed');
        if (!this.isInstalled() && this.markedFor == 'install') {
            Qz.setText(hint, '(' + Qz.text('web_components_to_be_installed') + ')');
            hint.addClassName('to-be-installed');
        } else if (this.isInstalled() && this.markedFor == 'remove') {
            Qz.setText(hint, '(' + Qz.text('web_components_to_be_removed') + ')');
            hint.addClassName('to-be-deleted');
        }
    }
};

Qz.ComponentGroup.WithHintMixin = {
    _attachHint: Qz.ComponentBase.WithHintMixin._attachHint,
    _updateHint: function() {
        if (!this.hintElement) return;
        var total = this._getTotalCount();
        var text = '';
        if (total > 0)
            text = new Template(Qz.text('web_components_group_hint_selected'))
                       .evaluate({ selected: this._getSelectedCount(), total: total });
        Qz.setText(this.hintElement, text);
    }
};

Qz.ComponentBase.WithStatusIconMixin = {
    _attachStatusIcon: function() {
        var icons = { install: 'not-installed', upgrade: 'updates_available', update: 'updates_available',
                      up2date: 'installed', error: 'disabled' };
        var name = icons[this.config.action];
        if (name && this.nameElement) this.nameElement.addClassName(name);
    }
};

Qz.ComponentBase.WithCheckboxMixin = {
    _createContent: function() {
        var label = new Element('label');
        this.checkboxElement = new Element('input', { type: 'checkbox', 'class': 'chbox' });
        this.nameElement = Qz.nameSpan(this.config.name);
        label.insert(this.checkboxElement);
        label.insert(this.nameElement);
        this.titleElement = label;
        this.htmlElement.insert(label);
        this.checkboxElement.checked = this.config.markedForInstall === true;
        if (this.config.required === true || (!updateComponentsMode && this.isInstalled()))
            this.checkboxElement.disabled = true;
        if (this._attachStatusIcon) this._attachStatusIcon();
        this.checkboxElement.observe('click', function() {
            if (this.checkboxElement.checked) this.install();
            else this.leaveNotInstalled();
        }.bind(this));
    },
    _updateCheckbox: function() { this.checkboxElement.checked = this.markedFor == 'install'; }
};

Qz.ComponentGroup.WithCheckboxMixin = {
    _createContent: function() {
        var label = new Element('label');
        this.checkboxElement = new Element('input', { type: 'checkbox', 'class': 'chbox' });
        this.nameElement = Qz.nameSpan(this.config.name);
        label.insert(this.checkboxElement);
        label.insert(this.nameElement);
        this.titleElement = label;
        this.htmlElement.insert(label);
        this.checkboxElement.observe('click', function() {
            if (this.checkboxElement.checked) this.install();
            else this.leave();
        }.bind(this));
    },
    _updateCheckbox: function() {
        if (!this.checkboxElement) return;
        if (this._selectedComponent !== undefined)
            this.checkboxElement.checked = !!(this._selectedComponent && this._selectedComponent.isSelected());
        else
            this.checkboxElement.checked = this._getSelectedCount() >= this._getTotalCount();
    }
};

Qz.ComponentBase.WithRadioButtonMixin = {
    _createContent: function() {
        var productId = this.product.getId();
        var label = new Element('label');
        this.radioElement = new Element('input', { type: 'radio', 'class': 'radio', name: productId + '_' + this.parent.getId(),
                                                   value: this.getId(), id: productId + '_' + this.getId() });
        this.nameElement = Qz.nameSpan(this.config.name);
        label.insert(this.radioElement);
        label.insert(this.nameElement);
        this.titleElement = label;
        this.htmlElement.insert(label);
        this.radioElement.checked = this.config.markedForInstall === true || this.config.installed === true;
        if (this._attachStatusIcon) this._attachStatusIcon();
        this.radioElement.observe('click', function() { this.parent.selectSubcomponent(this); }.bind(this));
    },
    show: function() {
        this.htmlElement.show();
        this.parent.htmlElement.show();
    },
    hide: function() {
        this.htmlElement.hide();
        if (this.radioElement.checked) this.parent.htmlElement.hide();
    }
};

Qz.ComponentBase.WithDropDownMenuMixin = {
    _createContent: function() {
        this.nameElement = Qz.nameSpan(' ' + this.config.name + ' ');
        this.titleElement = this.nameElement;
        this.htmlElement.insert(this.nameElement);
        Qz.dropdownBox(this, this.config.required === true);
        var self = this;
        if (this.isInstalled()) {
            this._leaveEntry = Qz.dropdownEntry(this, 'installed', 'web_components_dropdown_leave_installed',
                                                function() { self.leaveInstalled(); }, true);
            if (this.config.uninstallSupport === true)
                this._changeEntry = Qz.dropdownEntry(this, 'not-installed', 'web_components_dropdown_delete',
                                                     function() { self.remove(); });
            else
                this._changeEntry = Qz.dropdownEntry(this, 'disabled', 'web_components_uninstall_not_supported', null);
        } else {
            this._leaveEntry = Qz.dropdownEntry(this, 'not-installed', 'web_components_dropdown_do_not_install',
                                                function() { self.leaveNotInstalled(); }, true);
            this._changeEntry = Qz.dropdownEntry(this, 'installed', 'web_components_dropdown_to_install',
                                                 function() { self.install(); });
        }
    },
    _updateDropdown: function() {
        if (!this.dropdownStateElement) return;
        var changed = this.isInstalled() ? this.markedFor == 'remove' : this.markedFor == 'install';
        var installedLook = this.isInstalled() ? !changed : changed;
        Qz.setStateClass(this.dropdownStateElement, installedLook ? 'installed' : 'not-installed');
        if (changed) {
            this._leaveEntry.show();
            this._changeEntry.hide();
        } else {
            this._changeEntry.show();
            this._leaveEntry.hide();
        }
    }
};

Qz.ComponentGroup.WithDropDownMenuMixin = {
    _createContent: function() {
        this.nameElement = Qz.nameSpan(' ' + this.config.name + ' ');
        this.titleElement = this.nameElement;
        this.htmlElement.insert(this.nameElement);
        Qz.dropdownBox(this, false);
        var self = this;
        this._removeEntry = Qz.dropdownEntry(this, 'not-installed', 'web_components_dropdown_delete',
                                             function() { self.remove(); });
        this._installEntry = Qz.dropdownEntry(this, 'installed', 'web_components_dropdown_to_install',
                                              function() { self.install(); });
    },
    _updateDropdown: function() {
        if (!this.dropdownStateElement) return;
        var selected = this._getSelectedCount(), total = this._getTotalCount();
        if (selected == 0) {
            Qz.setStateClass(this.dropdownStateElement, 'not-installed');
            this._installEntry.show();
            this._removeEntry.hide();
        } else if (selected < total) {
            Qz.setStateClass(this.dropdownStateElement, 'partly-installed');
            this._installEntry.show();
            this._removeEntry.show();
        } else {
            Qz.setStateClass(this.dropdownStateElement, 'installed');
            this._removeEntry.show();
            this._installEntry.hide();
        }
    }
};

Qz.ComponentRadioGroup.WithDropDownMenuMixin = {
    _createContent: function() {
        this.nameElement = Qz.nameSpan(' ' + this.config.name + ' ');
        this.titleElement = this.nameElement;
        this.htmlElement.insert(this.nameElement);
        Qz.dropdownBox(this, false);
        var self = this;
        this._removeEntry = Qz.dropdownEntry(this, 'not-installed', 'web_components_dropdown_delete',
                                             function() { self.remove(); }, true);
        this._installEntry = Qz.dropdownEntry(this, 'installed', 'web_components_dropdown_to_install',
                                              function() { self.install(); }, true);
        this._leaveEntry = Qz.dropdownEntry(this, 'installed', 'web_components_dropdown_leave_installed',
                                            function() { self.leaveInstalled(); }, true);
        this._notInstallEntry = Qz.dropdownEntry(this, 'not-installed', 'web_components_dropdown_do_not_install',
                                                 function() { self.leaveNotInstalled(); }, true);
    },
    _updateDropdown: function() {
        if (!this.dropdownStateElement) return;
        if (this.markedFor == 'install' && !this._selectedComponent && this._components.length > 0) {
            var first = this._components[0];
            this._selectedComponent = first;
            first.install();
            if (first.radioElement) first.radioElement.checked = true;
        }
        var state = this.dropdownStateElement;
        state.removeClassName('not-installed');
        state.removeClassName('installed');
        [this._removeEntry, this._installEntry, this._leaveEntry, this._notInstallEntry].invoke('hide');
        var chosen = this._selectedComponent;
        if (!chosen) {
            this._installEntry.show();
            state.addClassName('not-installed');
        } else if (!chosen.isInstalled()) {
            if (chosen.markedFor == 'install') {
                state.addClassName('installed');
                this._notInstallEntry.show();
            } else {
                state.addClassName('not-installed');
                this._installEntry.show();
            }
        } else if (chosen.markedFor == 'remove') {
            state.addClassName('not-installed');
            this._leaveEntry.show();
        } else {
            state.addClassName('installed');
            this._removeEntry.show();
        }
    }
};

Qz.ComponentGroup.WithExpandMixin = {
    _attachExpand: function() {
        var toggle = new Element('span', { 'class': 'plus-minus' });
        toggle.update('&nbsp;');
        this.htmlElement.insert({ top: toggle });
        this.htmlElement.addClassName('collapsed');
        this.groupContentElement.hide();
        toggle.observe('click', function() {
            if (this.htmlElement.hasClassName('collapsed')) {
                this.htmlElement.removeClassName('collapsed');
                this.htmlElement.addClassName('expanded');
                this.groupContentElement.show();
            } else {
                this.htmlElement.removeClassName('expanded');
                this.htmlElement.addClassName('collapsed');
                this.groupContentElement.hide();
            }
        }.bind(this));
    }
};

Qz.ComponentGroup.WithHideEmptyMixin = {
    getHtmlElement: function() { return this._getTotalCount() == 0 ? null : this.htmlElement; }
};

/* ---- the concrete classes -------------------------------------------------------------------- */

Qz.Component = {};
Qz.Component.Modern = Class.create(Qz.ComponentBase, Qz.ComponentBase.WithDropDownMenuMixin,
                                   Qz.ComponentBase.WithHintMixin, Qz.ComponentBase.RegularMethods);
Qz.Component.Old = Class.create(Qz.ComponentBase, Qz.ComponentBase.WithHintMixin, Qz.ComponentBase.WithStatusIconMixin,
                                Qz.ComponentBase.WithCheckboxMixin, Qz.ComponentBase.RegularMethods);
Qz.Component.Radio = Class.create(Qz.ComponentBase, Qz.ComponentBase.WithHintMixin,
                                  Qz.ComponentBase.WithRadioButtonMixin, Qz.ComponentBase.RegularMethods);
Qz.Component.RadioOld = Class.create(Qz.Component.Radio, Qz.ComponentBase.WithStatusIconMixin);
Qz.Component.Update = Class.create(Qz.ComponentBase, Qz.ComponentBase.WithCheckboxMixin,
                                   Qz.ComponentBase.RegularMethods);

Qz.ComponentGroup.Modern = Class.create(Qz.ComponentGroup, Qz.ComponentGroup.WithExpandMixin,
                                        Qz.ComponentGroup.WithDropDownMenuMixin, Qz.ComponentGroup.WithHintMixin);
Qz.ComponentGroup.Old = Class.create(Qz.ComponentGroup, Qz.ComponentGroup.WithExpandMixin,
                                     Qz.ComponentGroup.WithHintMixin, Qz.ComponentGroup.WithCheckboxMixin);
Qz.ComponentGroup.Update = Class.create(Qz.ComponentGroup.Old, Qz.ComponentGroup.WithHideEmptyMixin);

Qz.ComponentRadioGroup.Modern = Class.create(Qz.ComponentRadioGroup, Qz.ComponentRadioGroup.WithDropDownMenuMixin);
Qz.ComponentRadioGroup.Old = Class.create(Qz.ComponentRadioGroup, Qz.ComponentGroup.WithCheckboxMixin);
Qz.ComponentRadioGroup.Update = Class.create(Qz.ComponentRadioGroup.Old, Qz.ComponentGroup.WithHideEmptyMixin);

/* ---- factories and page start ------------------------------------------------------------------ */

Qz.createProduct = function(id, config) {
    if (updateComponentsMode || config.uninstall === true) return new Qz.Product(id, config);
    return new Qz.Product.WithHidableInstalledComponents(id, config);
};

Qz.createAnyComponentGroup = function(product, parent, config) {
    var family = config.type == 'radiogroup' ? Qz.ComponentRadioGroup : Qz.ComponentGroup;
    if (updateComponentsMode) return new family.Update(product, parent, config);
    if (product.isUninstallSupported()) return new family.Modern(product, parent, config);
    return new family.Old(product, parent, config);
};

Qz.createComponent = function(product, parent, config) {
    if (updateComponentsMode) return new Qz.Component.Update(product, parent, config);
    if (parent instanceof Qz.ComponentRadioGroup)
        return product.isUninstallSupported() ? new Qz.Component.Radio(product, parent, config)
                                              : new Qz.Component.RadioOld(product, parent, config);
    return product.isUninstallSupported() ? new Qz.Component.Modern(product, parent, config)
                                          : new Qz.Component.Old(product, parent, config);
};

Qz.start = function() {
    try {
        var container = $('products-container');
        for (var id in products) {
            if (!Object.prototype.hasOwnProperty.call(products, id)) continue;
            var product = Qz.createProduct(id, products[id]);
            container.insert(product.getHtmlElement());
        }
        $('product_list').value = Qz._products.join(' ');
    } catch (e) {
        alert(e);
    }
};

if (Prototype.Browser.IE) Event.observe(window, 'load', Qz.start);
else document.observe('dom:loaded', Qz.start);
