// French general catalog: display name, command-line help, progress, status, wizard and notice texts.
#include "messages/Messages.h"

namespace {
const CatalogEntry table[] = {
    // The program's display name.
    {"Setwright", "Velmo Installer"},
    // Help blocks of the option interface: options at 4 blanks, descriptions from column 26, as in English.
    {"usage_header",
     "Utilisation : installer [OPTIONS]\n"
     "\n"
     "Lancez Velmo Installer sans option pour le démarrer comme assistant interactif.\n"
     "\n"},
    {"usage_download",
     " Options de téléchargement :\n"
     "    --source <URL ou chemin absolu>\n"
     "                         Source d'installation : l'URL d'un miroir ou le chemin\n"
     "                         absolu d'un répertoire qui contient le fichier\n"
     "                         products.inf3 de premier niveau.\n"
     "                         Exemples de valeurs :\n"
     "                           http://autoinstall.quorvatel.com/\n"
     "                           /root/quorvatel/\n"
     "                           http://autoinstall-win.quorvatel.com/\n"
     "                           C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>       Répertoire où enregistrer les fichiers téléchargés.\n"
     "                         Exemple de valeur :\n"
     "                           /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <nombre>\n"
     "                         Nombre maximal de nouvelles tentatives d'un\n"
     "                         téléchargement échoué.\n"
     "\n"},
    {"usage_proxy",
     " Options du serveur proxy :\n"
     "    --proxy-host <host>  Nom de domaine ou adresse IP du serveur proxy HTTP(S).\n"
     "\n"
     "    --proxy-port <port>  Numéro de port du serveur proxy.\n"
     "\n"
     "    --proxy-user <user>  Nom d'utilisateur pour l'authentification auprès du\n"
     "                         serveur proxy.\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Mot de passe pour l'authentification auprès du\n"
     "                         serveur proxy.\n"
     "\n"},
    {"usage_selectors",
     " Options de sélection d'un produit et de sa version :\n"
     "    --select-product-id <ID du produit>\n"
     "                         Sélectionne le produit par son ID. Les options qui\n"
     "                         suivent s'appliquent à ce produit : --select-release-id,\n"
     "                         --installation-type, --install-component,\n"
     "                         --remove-component et --upgrade-installed-components.\n"
     "\n"
     "    --select-release-id <ID de publication>\n"
     "                         Sélectionne la publication du produit par son ID.\n"
     "                         Utilisez --show-releases pour voir les ID des\n"
     "                         publications.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Sélectionne la dernière publication disponible du\n"
     "                         produit.\n"
     "\n"
     "    --select-release-current\n"
     "                         Sélectionne la publication installée du produit.\n"
     "\n"
     "    --tier <tiers>       Ne prend en compte que les publications des niveaux\n"
     "                         indiqués, séparés par des virgules.\n"
     "                         Exemple :\n"
     "                           --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Prend en compte les publications de tous les niveaux.\n"
     "                         Sans cette option ni --tier, seules les publications\n"
     "                         des niveaux stable,release,current sont prises en\n"
     "                         compte.\n"
     "\n"},
    {"usage_install",
     " Options d'installation du produit et des composants :\n"
     "    --installation-type <nom du type>\n"
     "                         Installe le produit sélectionné avec le type\n"
     "                         d'installation indiqué, un ensemble prédéfini de\n"
     "                         composants. Utilisez --show-installation-types pour\n"
     "                         voir les types d'installation d'une publication.\n"
     "                         Exemples :\n"
     "                         1) Installer l'ensemble Typical de Velmo 12.5.30 :\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --installation-type Typical\n"
     "                         2) Installer l'ensemble Full de la dernière publication :\n"
     "                           --select-product-id velmo --select-release-latest \\\n"
     "                           --installation-type Full\n"
     "\n"
     "    --install-component <ID du composant>\n"
     "                         Installe le composant indiqué du produit sélectionné.\n"
     "                         Répétez l'option pour installer plusieurs composants.\n"
     "                         Exemples :\n"
     "                         1) Installer Velmo 12.5.30 (exemple abrégé) :\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --install-component panel \\\n"
     "                           --install-component phpgroup \\\n"
     "                           --install-component web-hosting\n"
     "                         2) Ajouter la prise en charge de Java à Velmo installé :\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "                         Définit un réglage d'un composant du produit\n"
     "                         sélectionné. Utilisez --show-components avec\n"
     "                         --show-options pour voir les réglages disponibles.\n"
     "\n"},
    {"usage_remove",
     " Options de suppression du produit et des composants :\n"
     "    --remove-component <ID du composant>\n"
     "                         Supprime le composant indiqué du produit sélectionné.\n"
     "                         Répétez l'option pour supprimer plusieurs composants.\n"
     "                         Exemples :\n"
     "                         1) Supprimer le composant de messagerie web Horde :\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component horde\n"
     "                         2) Supprimer Java et le serveur de messagerie qmail :\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything  Supprime le produit sélectionné avec tous ses\n"
     "                         composants.\n"
     "                         Exemple :\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-everything\n"
     "\n"},
    {"usage_upgrade",
     " Options de mise à jour et de mise à niveau d'un produit :\n"
     "    --upgrade-installed-components\n"
     "                         Met à jour ou met à niveau les composants installés du\n"
     "                         produit sélectionné vers la publication sélectionnée.\n"
     "                         Exemples :\n"
     "                         1) Installer les dernières mises à jour de Velmo :\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components\n"
     "                         2) Mettre Velmo à niveau vers la dernière publication :\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-latest \\\n"
     "                           --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch    Réinstalle le dernier correctif de la publication\n"
     "                         sélectionnée, même s'il est déjà installé.\n"
     "                         Exemple :\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_no_warn",
     " Options de suppression des avertissements :\n"
     "    --no-space-check     Ne pas vérifier s'il y a assez d'espace disque libre.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Ne pas exécuter les scripts qui vérifient\n"
     "                         l'environnement et l'état du produit avant\n"
     "                         l'installation.\n"
     "\n"},
    {"usage_list",
     " Options de liste des éléments disponibles dans la source d'installation :\n"
     "    --show-releases      Affiche les dernières publications des produits qui\n"
     "                         peuvent être installés ou mis à niveau sur ce serveur.\n"
     "\n"
     "    --show-all-releases  Affiche tous les produits et leurs publications\n"
     "                         disponibles dans la source d'installation.\n"
     "\n"
     "    --show-os-list       Affiche les systèmes d'exploitation pris en charge par\n"
     "                         la publication sélectionnée.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Affiche les types d'installation de la publication\n"
     "                         sélectionnée.\n"
     "\n"
     "    --show-components    Affiche les composants de la publication sélectionnée\n"
     "                         et leur état d'installation. Utilisez les ID des\n"
     "                         composants avec --install-component et\n"
     "                         --remove-component.\n"
     "\n"
     "    --show-options       Affiche aussi les réglages de chaque composant. À\n"
     "                         utiliser avec --show-components.\n"
     "\n"
     "    --show-packages      Affiche les paquets qui seraient installés, mis à jour\n"
     "                         ou supprimés, marqués respectivement par [I], [U] et\n"
     "                         [R], sans rien modifier.\n"
     "\n"},
    {"usage_automation",
     " Options d'interaction avec d'autres logiciels et d'automatisation des mises à jour :\n"
     "    --enable-xml-output  Affiche les résultats et l'état sous forme de document\n"
     "                         XML.\n"
     "\n"
     "    --query-status       Indique si un autre processus de Velmo Installer est en\n"
     "                         cours et quelle étape il a atteinte.\n"
     "\n"
     "    --check-updates      Vérifie si des mises à jour des produits installés sont\n"
     "                         disponibles.\n"
     "                         Exemple :\n"
     "                           --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon          Ne pas continuer en arrière-plan lorsqu'une\n"
     "                         installation est lancée avec --enable-xml-output.\n"
     "\n"},
    {"usage_web",
     " Options de l'interface web :\n"
     "    --web-interface      Démarre l'interface web de Velmo Installer. L'adresse à\n"
     "                         ouvrir dans un navigateur s'affiche au démarrage.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Utilise pour l'interface web le certificat et la clé\n"
     "                         privée du fichier PEM indiqué.\n"
     "\n"
     "    --without-ssl        Sert l'interface web en HTTP simple au lieu de HTTPS.\n"
     "\n"},
    {"usage_override",
     " Options de remplacement de l'environnement du système d'exploitation détecté :\n"
     "    --override-os-name <arg>\n"
     "                         Utilise le nom de système d'exploitation indiqué au\n"
     "                         lieu de celui détecté.\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Utilise l'éditeur de système d'exploitation indiqué au\n"
     "                         lieu de celui détecté.\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Utilise la version de système d'exploitation indiquée\n"
     "                         au lieu de celle détectée.\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Utilise l'architecture indiquée au lieu de celle\n"
     "                         détectée.\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Utilise l'environnement indiqué au lieu de celui\n"
     "                         détecté. Valeurs possibles : 'dedicated', 'kx'.\n"
     "\n"},
    {"usage_console",
     " Options de l'interface console interactive :\n"
     "    --no-clear           Ne pas effacer l'écran lors du passage d'une page de\n"
     "                         l'assistant à une autre.\n"
     "\n"},
    {"usage_feedback",
     " Options d'envoi de commentaires :\n"
     "    --enable-feedback    Envoie des informations sur les problèmes d'installation\n"
     "                         et de mise à niveau pour aider Velmo à améliorer ses\n"
     "                         produits.\n"
     "\n"
     "    --disable-feedback   Ne pas envoyer d'informations sur les problèmes\n"
     "                         d'installation et de mise à niveau.\n"
     "\n"},
    {"usage_logging",
     " Options de journalisation :\n"
     "    --notify-email <email>\n"
     "                         Envoie un rapport à l'adresse électronique indiquée\n"
     "                         lorsque Velmo Installer se termine.\n"
     "\n"
     "    --truncate-log       Vide le fichier journal à chaque démarrage de Velmo\n"
     "                         Installer.\n"
     "\n"
     "    --separate-log       Écrit un nouveau fichier journal à chaque démarrage de\n"
     "                         Velmo Installer.\n"
     "\n"
     "    --debug              Écrit des informations de débogage détaillées dans le\n"
     "                         fichier journal.\n"
     "\n"},
    {"usage_help",
     " Options d'information sur Velmo Installer :\n"
     "    --version            Affiche la version de Velmo Installer.\n"
     "\n"
     "    --usage,\n"
     "    --help,\n"
     "    --help-options       Affiche cette page d'aide.\n"
     "\n"},
    {"usage_obsolete",
     " Options obsolètes :\n"
     "    --disable-velmo-sys-updates\n"
     "                         Ne pas utiliser les mises à jour des paquets du système\n"
     "                         d'exploitation fournies par Velmo.\n"
     "\n"
     "    --install-everything\n"
     "                         Installe tous les composants du produit sélectionné.\n"
     "                         Nous recommandons plutôt '--installation-type Full',\n"
     "                         si le produit a le type d'installation 'Full'.\n"
     "\n"
     "    --mirror-os <id>     Télécharge les builds de la publication sélectionnée\n"
     "                         pour le système d'exploitation indiqué afin de mettre\n"
     "                         en place un miroir. Nous recommandons plutôt l'outil\n"
     "                         Velmo Mirror Setup Tool :\n"
     "                         https://kb.quorvatel.com/115000452 .\n"
     "\n"
     "    --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Ajoute une source de paquets. Types de source :\n"
     "                         repodata, directory. Une source de priorité plus\n"
     "                         élevée est préférée. Le mot de passe est lu dans la\n"
     "                         variable d'environnement nommée.\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Affiche les types de sources de paquets\n"
     "                         supplémentaires.\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Affiche les sources de paquets supplémentaires\n"
     "                         configurées.\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Ne pas installer de mises à jour majeures en mode\n"
     "                         par lots.\n"
     "\n"
     "    --allow-kernel-install\n"
     "                         Autorise l'installation d'un nouveau noyau système.\n"
     "\n"
     "    --install-system-only\n"
     "                         Installe uniquement les paquets système dont le\n"
     "                         produit a besoin.\n"
     "\n"},
    {"usage_end",
     "Consultez 'installer help' pour en savoir plus sur l'interface par commandes.\n"
     "Si cette commande échoue, téléchargez la dernière version de Velmo Installer sur\n"
     "https://www.quorvatel.com/velmo/installer/ .\n"},
    // Help texts of the command interface; %1% to %3% take the example product id, version and release id.
    {"usage_commands",
     "Utilisation : installer COMMAND [OPTIONS]\n"
     "\n"
     "Installer, mettre à jour ou mettre à niveau Velmo.\n"
     "Si aucune commande n'est indiquée, Velmo Installer démarre en mode interactif.\n"
     "\n"
     "Commandes :\n"
     "    list      Afficher les produits, publications, composants ou préréglages disponibles\n"
     "    list-all  Afficher tous les produits et toutes les publications\n"
     "    install   Installer un produit\n"
     "    update    Mettre à jour un produit installé\n"
     "    add       Ajouter des composants à un produit installé\n"
     "    remove    Supprimer des composants d'un produit installé\n"
     "    upgrade   Mettre à niveau un produit installé\n"
     "    version   Afficher les informations de version de Velmo Installer\n"
     "    help      Afficher l'aide d'une commande ou la liste de toutes les commandes\n"
     "\n"
     "Consultez 'installer help COMMAND' pour en savoir plus sur une commande.\n"
     "Consultez 'installer --help-options' pour l'interface étendue par options.\n"},
    {"usage_cmd_prefix", "Utilisation : installer "},
    {"usage_cmd_version", "Afficher les informations de version de Velmo Installer."},
    {"usage_cmd_help", "Afficher l'aide d'une commande ou la liste de toutes les commandes."},
    {"usage_cmd_list_all",
     "Lister tous les produits et toutes les publications disponibles dans la source d'installation."},
    {"usage_cmd_list",
     "Lister les éléments disponibles pour le système d'exploitation actuel : produits, publications, composants ou "
     "préréglages."},
    {"usage_cmd_list_tail",
     "Exemples :\n"
     "  Lister les produits disponibles :\n"
     "    list\n"
     "  Lister les dernières publications de Velmo avec les niveaux par défaut :\n"
     "    list %1%\n"
     "  Lister toutes les publications disponibles de Velmo :\n"
     "    list %1% all\n"
     "  Lister la dernière publication préliminaire de Velmo (niveau 'testing') :\n"
     "    list %1% testing\n"
     "  Lister les composants de Velmo %2% (sélection par ID de produit et version) :\n"
     "    list %1% %2%\n"
     "  Lister les préréglages d'installation de Velmo %2% (sélection par ID de publication) :\n"
     "    list %3% --presets\n"},
    {"usage_cmd_install", "Installer un produit avec un ensemble donné de composants."},
    {"usage_cmd_install_tail",
     "Exemples :\n"
     "  Installer l'ensemble recommandé de composants de la dernière publication\n"
     "  de Velmo en disponibilité générale :\n"
     "    install\n"
     "  Installer la dernière publication préliminaire disponible de Velmo :\n"
     "    install testing\n"
     "  Installer Velmo %2% (sélection par version) :\n"
     "    install %1% %2%\n"
     "  Installer l'ensemble complet des composants de Velmo sans Java ni la\n"
     "  messagerie web Horde (publication sélectionnée par ID) :\n"
     "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Mettre à niveau un produit installé."},
    {"usage_cmd_upgrade_tail",
     "Exemples :\n"
     "  Mettre à niveau vers Velmo %2% (sélection par ID de produit et version) :\n"
     "    upgrade %1% %2%\n"
     "  Mettre à niveau vers Velmo %2% (sélection par ID de publication) :\n"
     "    upgrade %3%\n"
     "  Mettre à niveau vers la dernière publication stable disponible de Velmo :\n"
     "    upgrade %1% stable\n"},
    {"usage_cmd_update", "Mettre à jour un produit installé et appliquer la dernière version du correctif."},
    {"usage_cmd_update_tail",
     "Exemples :\n"
     "  Installer les dernières mises à jour de tous les produits installés :\n"
     "    update\n"
     "  Mettre à jour l'installation de Velmo et appliquer le dernier correctif :\n"
     "    update %1%\n"
     "  Mettre à jour Velmo et réinstaller le dernier correctif :\n"
     "    update %1% --repatch\n"
     "  Installer uniquement les mises à jour de Velmo, sans mettre à jour les autres\n"
     "  services gérés par Velmo si possible (seulement pour le produit '%1%') :\n"
     "    update --panel-only\n"},
    {"usage_cmd_add", "Ajouter des composants à un produit installé."},
    {"usage_cmd_remove", "Supprimer des composants d'un produit installé."},
    {"usage_cmd_add_remove_tail", "PRODUCT doit être indiqué, sauf si un seul produit est installé.\n"},
    {"usage_selector",
     "Chaque SELECTOR est l'un des suivants :\n"
     "  ID du produit,            p. ex. '%1%'\n"
     "  niveau de publication,    p. ex. 'stable' ou 'all' pour ne pas filtrer\n"
     "  version de publication,   p. ex. '%2%'\n"
     "  ID de publication,        p. ex. '%3%'\n"
     "\n"
     "Utilisez la commande 'list' pour vérifier quels sélecteurs sont valides.\n"},
    {"usage_components",
     "Les options qui acceptent COMPONENTS admettent plusieurs valeurs.\n"
     "Tous les exemples suivants sont valides :\n"
     "  --components postfix --components dovecot\n"
     "  --components postfix dovecot\n"
     "  --components postfix,dovecot\n"},
    {"usage_product",
     "PRODUCT est un sélecteur d'ID de produit, p. ex. '%1%'.\n"
     "Utilisez la commande 'list' pour vérifier quels ID de produit sont valides.\n"},
    {"usage_verbose",
     "Pour voir la liste complète des options disponibles, ajoutez '--verbose' ou '-v' à la ligne de commande."},
    // Headings of the option groups in command help.
    {"usage_hdr_command_opts", "Options de la commande"},
    {"usage_hdr_general_opts", "Options générales"},
    {"usage_hdr_download_opts", "Options de téléchargement"},
    {"usage_hdr_proxy_opts", "Options du proxy"},
    {"usage_hdr_patch_opts", "Options des correctifs"},
    {"usage_hdr_skip_opts", "Options de désactivation de certaines étapes"},
    {"usage_hdr_env_opts", "Options de remplacement de l'environnement du système d'exploitation détecté"},
    // Option descriptions in command help.
    {"usage_opt_source",
     "Source d'installation : l'URL d'un miroir ou le chemin absolu d'un répertoire contenant le fichier "
     "products.inf3 de premier niveau"},
    {"usage_opt_target", "Répertoire des fichiers téléchargés temporaires"},
    {"usage_opt_tries", "Nombre maximal de nouvelles tentatives des téléchargements"},
    {"usage_opt_ext", "URL du point d'accès du catalogue d'extensions de Velmo"},
    {"usage_opt_proxy_host", "Nom de domaine ou adresse IP du serveur proxy HTTP(S)"},
    {"usage_opt_proxy_port", "Numéro de port du serveur proxy"},
    {"usage_opt_proxy_user", "Nom d'utilisateur du serveur proxy"},
    {"usage_opt_proxy_pass", "Mot de passe de l'utilisateur du serveur proxy"},
    {"usage_opt_repatch", "Forcer une nouvelle application de la dernière version du correctif"},
    {"usage_opt_skip_patch", "Ne pas appliquer de correctif"},
    {"usage_opt_skip_examine", "Ne pas exécuter les scripts de validation de l'environnement et de l'état du produit"},
    {"usage_opt_skip_gpg", "Ne pas vérifier les signatures GPG des paquets"},
    {"usage_opt_skip_cleanup", "Ne pas nettoyer les dépôts de paquets à la fin"},
    {"usage_opt_no_self_upgrade",
     "Ne pas autoriser Velmo Installer à se mettre à niveau ou à revenir à une version antérieure"},
    {"usage_opt_help", "Afficher ce message d'aide"},
    {"usage_opt_xml",
     "Produire la sortie au format XML. Dans ce mode, le code de sortie est toujours zéro et toutes les erreurs sont "
     "signalées dans le XML"},
    {"usage_opt_debug", "Rendre le fichier journal le plus détaillé possible"},
    {"usage_opt_truncate_log", "Vider le fichier journal à chaque démarrage de Velmo Installer"},
    {"usage_opt_separate_log", "Utiliser un nouveau fichier journal à chaque démarrage de Velmo Installer"},
    {"usage_opt_email", "Adresse électronique à laquelle envoyer un rapport à la fin de Velmo Installer"},
    {"usage_opt_verbose", "Rendre le message d'aide plus détaillé"},
    {"usage_opt_completion",
     "Produire une liste d'options lisible par une machine au lieu du message d'aide d'une commande"},
    {"usage_opt_override_os_name", "Remplacer le nom du système d'exploitation détecté"},
    {"usage_opt_override_os_vendor", "Remplacer l'éditeur du système d'exploitation détecté"},
    {"usage_opt_override_os_version", "Remplacer la version du système d'exploitation détectée"},
    {"usage_opt_override_os_arch", "Remplacer l'architecture du système d'exploitation détectée"},
    {"usage_opt_override_env", "Remplacer l'environnement détecté (valeurs possibles : 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Afficher les noms des préréglages d'installation disponibles"},
    {"usage_opt_list_components", "Afficher les composants disponibles et leur état d'installation"},
    {"usage_opt_list_options", "Afficher les réglages d'installation disponibles de chaque composant"},
    {"usage_opt_dry_run",
     "Ne pas effectuer réellement l'opération. Afficher plutôt les paquets qui seront installés, mis à jour ou "
     "supprimés, marqués respectivement par [I], [U] et [R]"},
    {"usage_opt_install_preset",
     "Installer un ensemble prédéfini de composants. Utilisez la commande 'list' avec l'option '--presets' pour "
     "voir les préréglages disponibles"},
    {"usage_opt_install_with", "Ajouter des composants au préréglage sélectionné"},
    {"usage_opt_install_without", "Retirer des composants du préréglage sélectionné"},
    {"usage_opt_install_components", "Installer les composants indiqués"},
    {"usage_opt_install_options",
     "Modifier les réglages des composants du produit. Utilisez la commande 'list' avec l'option '--options' pour "
     "voir les réglages disponibles"},
    {"usage_opt_update_panel_only",
     "Mettre à jour uniquement les paquets de Velmo, sans mettre à jour les services tiers si possible"},
    {"usage_opt_addremove_components", "Ajouter ou supprimer les composants indiqués"},
    // Download and patching progress.
    {"download_file", "Téléchargement du fichier "},
    {"download_total_progress", "(%s sur %s) "},
    {"download_retry_progress", " (nouvelle tentative %s sur %s)"},
    {"download_completed", "terminé."},
    {"download_done", "est terminé."},
    {"download_retry", "%s. Nouvelle tentative dans %s seconde(s)..."},
    {"download_all_done", "Tous les fichiers ont été téléchargés."},
    {"mu_patching_file", "Correction du fichier "},
    {"mu_executing", "Exécution     "},
    {"mu_total_progress", "(%s sur %s) "},
    {"mu_all_done", "Tous les correctifs ont été appliqués."},
    // Progress stages.
    {"progress_stage_init", "Velmo Installer a démarré"},
    {"progress_stage_prep", "Préparation du système"},
    {"progress_stage_resolv", "Résolution des dépendances des paquets"},
    {"progress_stage_download", "Téléchargement des paquets"},
    // Steps of the installation process.
    {"process_update_yum", "Tentative de mise à jour de l'utilitaire Yum..."},
    {"process_clean_space", "Nettoyage des fichiers temporaires..."},
    {"process_install_patches", "Installation des correctifs..."},
    {"process_patches_installed", "Les correctifs ont été installés."},
    {"process_done", "Terminé."},
    {"process_failed", "Échec."},
    {"process_collecting_error_details", "Collecte des détails de l'erreur dans le fichier journal..."},
    {"dpkg_register_new_arch", "Enregistrement de la prise en charge de l'architecture %s"},
    {"process_apt_get_update", "Synchronisation des fichiers d'index des paquets APT de Debian..."},
    {"process_configure_zypper_sources", "Configuration des sources de paquets de zypper..."},
    {"process_restore_zypper_sources", "Restauration des sources de paquets de zypper..."},
    // Questions, examination and checks.
    {"question_continue", "Voulez-vous continuer ?"},
    {"examine_presetup", "Vérification des composants avant la mise à jour"},
    {"examine_postsetup", "Vérification des composants après la mise à jour"},
    {"examine_perform", "Lancement des vérificateurs de composants..."},
    {"examine_unpassed", "La validation des composants a détecté au moins un problème important :"},
    {"examine_skip_yesno",
     "Poursuivre l'installation ou la mise à niveau sans résoudre les problèmes\n"
     "détectés peut endommager vos données.\n"},
    {"check_system_packages", "Recherche des paquets installés... "},
    {"read_system_packages", "Récupération des informations sur les paquets installés... "},
    {"hostname_check_failed",
     "Votre nom d'hôte doit être résolu en l'adresse IP correcte de votre serveur, sauf si vous utilisez la "
     "traduction d'adresses réseau (NAT).\n"
     "\n"
     "Quittez Velmo Installer, corrigez le problème de résolution du nom d'hôte,\n"
     "puis relancez l'installation.\n"
     "Vous pouvez ignorer la vérification du nom d'hôte et poursuivre l'installation ;\n"
     "dans ce cas, le programme d'installation ne peut cependant pas garantir sa réussite.\n"},
    // Status texts.
    {"status_not_locked", "Velmo Installer n'est pas en cours d'exécution."},
    {"status_locked_by_another", "L'opération de mise à jour a été verrouillée par un autre processus de mise à jour."},
    {"status_daemon_launched", "Le démon de Velmo Installer a été lancé."},
    {"status_server_left_running", "Le serveur d'état (processus %1%) reste actif pour répondre aux demandes de progression sur le port 10108 (installer --query-status). Il s'arrête de lui-même au plus tard %2% minutes après le début de cette exécution, ou dès qu'une demande a lu la fin de l'exécution."},
    {"status_busy", "Une autre instance de Velmo Installer est déjà en cours d'exécution."},
    {"status_daemon_launch_error",
     "Impossible de lancer le serveur web. Veuillez en rechercher la cause dans le journal de Velmo Installer."},
    // Error report.
    {"error_sys_stable", "Tous les paquets n'ont pas été installés."},
    {"error_sys_unsure",
     "Avertissement ! Tous les paquets n'ont pas été installés.\n"
     "Veuillez vérifier que les services de votre système fonctionnent."},
    {"error_sys_broken", "Attention ! Votre logiciel est peut-être hors d'état de fonctionner."},
    {"error_rep_none", ""},
    {"error_rep_again", "Veuillez réessayer d'installer les paquets plus tard."},
    {"error_supp_none", "Veuillez résoudre ce problème et réessayer d'installer les paquets."},
    {"error_supp_maybe",
     "Veuillez résoudre ce problème et réessayer d'installer les paquets.\n"
     "Si vous ne pouvez pas le résoudre vous-même, contactez le support technique du produit."},
    {"error_supp_need", "Veuillez contacter le support technique du produit."},
    {"error_supp_contacts",
     "Vous pouvez contacter le support technique des façons suivantes :\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Envoyez une demande au moyen du formulaire en ligne à l'adresse\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Envoyez un message électronique à\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Appelez le \n"
     "    %s\n"
     "\n"},
    // Prompts, list results and kernel notices.
    {"wizard_current_settings", "Réglages actuels :"},
    {"wizard_no_item_num", "Aucun élément de la liste ne porte ce numéro."},
    {"wizard_no_such_file", "Le fichier indiqué n'existe pas."},
    {"yesno_retry", "Tapez Y pour oui ou N pour non"},
    {"message_press_enter", "(appuyez sur Entrée pour continuer)"},
    {"message_enter_url", "Saisissez l'URL : "},
    {"releases_reporter_no_updates",
     "Il n'y a aucune mise à jour. Vos composants installés sont dans leur version la plus récente."},
    {"releases_reporter_list_empty", "Il n'y a aucune version de produit adaptée."},
    {"components_allready_installed",
     "La dernière version des produits et tous les composants sélectionnés sont déjà\n"
     "installés. L'installation ne se poursuivra pas."},
    {"kernel_in_install_list", "L'installation du nouveau noyau est nécessaire.\n"},
    {"kernel_update_question",
     "Voulez-vous installer le nouveau noyau système ?\n"
     "Vous devrez redémarrer votre système après l'installation du nouveau noyau."},
    {"system_native_pkg_managers_disabled",
     "Les gestionnaires de paquets natifs du système (comme yum et zypper) ne sont\n"
     "pas pris en charge par le produit en cours d'installation.\n"},
    // Wizard legend and prompts.
    {"wizard_legend_header", "Actions disponibles :"},
    {"wizard_legend_f_forward", "(F) Avancer"},
    {"wizard_legend_b_back", "(B) Revenir en arrière"},
    {"wizard_legend_q_quit", "(Q) Annuler l'installation"},
    {"wizard_legend_s_advanced_settings", "(S) Afficher les réglages avancés"},
    {"wizard_legend_a_select_all", "(A) Tout sélectionner"},
    {"wizard_legend_d_deselect_all", "(D) Tout désélectionner"},
    {"wizard_legend_f_forward_specify_params", "(F) Avancer et indiquer les paramètres de tous les composants"},
    {"wizard_legend_f_forward_skip_params", "(F) Avancer sans indiquer de paramètres"},
    {"wizard_legend_u_specify_undefined_params", "(U) Avancer et indiquer uniquement les paramètres non définis"},
    {"wizard_legend_r_redefine_params_all", "(R) Redéfinir les paramètres de tous les composants"},
    {"wizard_legend_r_redefine_params_one", "(R) Redéfinir les valeurs que je viens de saisir"},
    {"wizard_legend_s_show_packages", "(S) Afficher la liste des paquets"},
    {"wizard_prompt_action", "Sélectionnez une action"},
    {"wizard_prompt_action_retry", "Tapez l'un des caractères de la légende ci-dessus"},
    {"wizard_prompt_action_or_number", "Sélectionnez une action ou un numéro"},
    {"wizard_prompt_action_or_number_retry", "Tapez un numéro ou le caractère d'une action de la légende ci-dessus"},
    {"wizard_prompt_number", "Sélectionnez un numéro"},
    {"wizard_prompt_number_retry", "Tapez un numéro de la liste ci-dessus pour sélectionner un élément"},
    // Pages of the text wizard.
    {"hello_page_hdr",
     "L'assistant d'installation et de mise à niveau de Velmo vous guidera tout au\n"
     "long de l'installation ou de la mise à niveau."},
    {"hello_page_body",
     "------ IMPORTANT ------\n"
     "\n"
     "* Les nouvelles installations des produits doivent se faire uniquement sur des serveurs vierges.\n"
     "\n"
     "* Avant de mettre Velmo à niveau, veillez à sauvegarder vos données.\n"
     "\n"
     "* En utilisant cet assistant, vous acceptez les conditions décrites sur\n"
     "  https://www.quorvatel.com/legal/velmo/ ainsi que celles du contrat de\n"
     "  licence utilisateur final de Velmo.\n"},
    {"source_product_source", " Installer les produits depuis : "},
    {"source_target_dir", " Enregistrer les fichiers téléchargés dans : "},
    {"source_from_velmo", "serveur officiel de mises à jour de Velmo"},
    {"source_from_network", "autre site réseau"},
    {"source_from_local", "support local"},
    {"proxy_no_proxy", " Ne pas utiliser de proxy."},
    {"proxy_proxy_host", " Utiliser le proxy à l'adresse (hôte:port) "},
    {"proxy_no_auth", " Ne pas utiliser d'authentification auprès du proxy"},
    {"proxy_auth", " S'authentifier auprès du proxy en tant qu'utilisateur "},
    {"settings_download_retries", " Nombre maximal de nouvelles tentatives lors du téléchargement : "},
    {"settings_page_hdr", "Réglages avancés"},
    {"settings_page_body",
     "Ces réglages (emplacement des paquets de distribution du produit, stockage des\n"
     "fichiers téléchargés, réglages du proxy, réglages de téléchargement) peuvent\n"
     "être indiqués par des arguments de la ligne de commande ou dans le fichier de\n"
     "configuration.\n"
     "\n"
     " Ligne de commande          | Fichier de configuration   | Résumé\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL or path>     | SOURCE = <URL or path>     | source d'installation\n"
     " --target <dir>             | TARGET = <dir>             | répertoire de téléchargement\n"
     " --proxy-host <host>        | PROXY_HOST = <host>        | domaine ou IP du proxy\n"
     " --proxy-port <port>        | PROXY_PORT = <port>        | port du proxy\n"
     " --proxy-user <user>        | PROXY_USER = <user>        | utilisateur du proxy\n"
     " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | mot de passe du proxy\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | tentatives maximales\n"
     "\n"
     "Pour modifier ces réglages, quittez le programme d'installation et relancez-le\n"
     "avec les nouveaux réglages. Pour en savoir plus sur les options de la ligne de\n"
     "commande, lancez le programme d'installation avec l'option '--help-options'.\n"},
    {"settings_page_cfg", "Emplacement du fichier de configuration du programme d'installation : "},
    {"question_show_settings",
     "La cause peut être un problème de source d'installation, de connexion ou de réglages du programme "
     "d'installation.\n"
     "Le programme d'installation va se fermer en raison d'une erreur irrécupérable.\n"
     "Voulez-vous afficher les réglages actuels du programme d'installation et la façon de les modifier ?"},
    {"releases_page_hdr", "Sélectionnez les produits à installer et leurs versions"},
    {"releases_page_body", "Les versions de produit suivantes sont disponibles :"},
    {"releases_no_avail",
     "L'installation ne se poursuivra pas, car votre système d'exploitation\n"
     "\"%s\" n'est pas pris en charge.\n"
     "\n"
     "Consultez les notes de publication de Velmo pour la liste complète\n"
     "des systèmes d'exploitation pris en charge.\n"},
    {"releases_no_selected", "Aucune version de produit n'a été sélectionnée."},
    {"releases_upgrade_request1", "La version du produit "},
    {"releases_upgrade_request2",
     " est installée.\n"
     "Voulez-vous la mettre à niveau ?"},
    {"insttypes_page_hdr", "Sélectionnez le type d'installation"},
    {"insttypes_page_hdr1", "Sélectionnez le type d'installation de %s"},
    {"insttypes_page_body", "Types d'installation du produit :"},
    {"freebsd_configurator_remove_packages", "Les paquets suivants seront supprimés pour installer les ports :"},
    {"components_page_hdr", "Liste des composants principaux"},
    {"components_page_hdr1", "Liste des composants principaux de "},
    {"components_page_body1", "Afficher les composants du produit :"},
    {"components_page_body2", "Veuillez sélectionner les composants de %s que vous voulez installer :"},
    {"components_page_body3", "Sélectionnez les composants que vous voulez installer :"},
    {"components_page_num_selected", "%s composants sur %s sélectionnés"},
    {"components_page_bottom_toggle_components", "Saisissez un numéro pour basculer le composant correspondant."},
    {"components_page_bottom_toggle_groups",
     "Saisissez un numéro pour basculer le composant correspondant ou afficher le groupe (marqué par <+>)."},
    {"components_toggle_also", "Pour changer l'état de ce composant, vous devez aussi"},
    {"components_install_also", "installer ou mettre à niveau les composants suivants : "},
    {"components_remove_also", "supprimer les composants suivants : "},
    {"components_unmark_also", "désélectionner les composants suivants : "},
    {"components_install_remove_them", "Voulez-vous le faire ?"},
    {"components_atleast_one", "Pour continuer, vous devez sélectionner au moins un composant."},
    {"components_deny_implicit_remove",
     "Pour supprimer ce composant, vous devez d'abord supprimer les composants qui ne peuvent pas être supprimés "
     "implicitement : "},
    {"need_also_message", "Les composants sélectionnés ont aussi besoin de paquets des composants suivants : \n"},
    {"need_also_remove_message", "Les modifications sélectionnées suppriment aussi les composants suivants : \n"},
    {"options_page_hdr", "Indication des paramètres des composants"},
    {"options_page_body1",
     " composants sélectionnés pour l'installation exigent que vous indiquiez certains réglages.\n"},
    {"options_page_body2", "Les paramètres de %s composants doivent être indiqués.\n"},
    {"options_page_body3", "Vous devez maintenant définir chaque paramètre demandé.\n"},
    {"options_page_body4", "Les paramètres de tous les composants ont déjà été définis.\n"},
    {"options_page_body5",
     "\n"
     "Composant '%s' : tous les paramètres requis ont été définis.\n"},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Composant : %s\n"
     "\n"},
    {"options_select_all_IPs", "Sélectionner toutes les adresses IP"},
    {"packages_page_hdr", "Préparation de votre système à l'installation du produit"},
    {"packages_page_body_install",
     "%s paquets nécessaires au bon fonctionnement du produit\n"
     "n'ont pas été trouvés sur votre système.\n"},
    {"packages_page_body_upgrade",
     "%s paquets doivent être mis à niveau\n"
     "pour installer le produit.\n"},
    {"packages_page_body_remove", "%s paquets sont installés, mais seront supprimés.\n"},
    {"packages_install_kernel", "Avertissement : un nouveau noyau système doit être installé."},
    {"packages_no_reqpackages",
     "Aucun paquet supplémentaire n'est nécessaire pour installer les composants sélectionnés."},
    {"diskspace_page_hdr", "Détermination de l'espace disque libre"},
    {"diskspace_page_required_in_dirs", "L'espace disque suivant est nécessaire dans les répertoires :\n"},
    {"diskspace_page_total_required", "Total nécessaire : %.2f Mb, disponible : %.2f Mb.\n"},
    {"diskspace_page_need_free", "Vous devez libérer %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Installation des paquets"},
    {"install_remove", "Suppression du paquet "},
    {"install_install_package", "Installation du paquet "},
    {"install_install_port", "Installation du port "},
    {"install_upgrade_port", "Mise à niveau du port "},
    {"install_ok", "Les modifications ont été appliquées."},
    {"install_error", "Des erreurs se sont produites pendant l'installation."},
    {"install_again",
     "Remarque : un nouveau build du produit a été publié pendant que Velmo Installer installait les paquets.\n"
     "Voulez-vous l'installer ?"},
    {"wizard_quit_nothing_installed",
     "Rien n'a été installé ni modifié. Le journal du programme d'installation est %s"},
    // Installation notices and warnings.
    {"err_port_mtime", "Impossible d'obtenir l'heure de modification de la collection de ports."},
    {"err_stat_file", "Impossible d'obtenir des informations sur le fichier %s : %s"},
    {"err_get_free_space", "Avertissement : impossible de déterminer l'espace disque libre : "},
    {"err_send_mail",
     "Avertissement : impossible d'envoyer le message électronique de notification. Vérifiez la commande mail."},
    {"err_rm_tmpdir",
     "Avertissement : impossible de supprimer le répertoire temporaire [sp]. Supprimez-le manuellement."},
    {"err_read_prodsinfo", "Impossible de lire les informations sur les produits dans le fichier "},
    {"checking_comps_status", "Détection des composants du produit installés."},
    {"err_set_proxyvar", "Avertissement : impossible de définir la variable d'environnement http_proxy."},
    {"checking_deps", "Vérification de la résolution des dépendances des paquets."},
    {"installling_pkgs", "Installation des paquets"},
    {"searching_need_pkgs", "Détermination des paquets à installer."},
    {"installing_pkglist", "Installation des paquets suivants :"},
    {"err_no_librpm", "Erreur : impossible d'installer des paquets RPM sans librpm."},
    {"err_comp_version", "Erreur : impossible de déterminer la version du composant."},
    {"err_apt_reference",
     "Avertissement : le fichier de configuration de Velmo Installer contient une référence\n"
     "erronée au dépôt de paquets APT. Ce dépôt ne sera donc pas mis en miroir."},
    {"warn_deprecated_option",
     "Avertissement : l'option '%s' de la ligne de commande ou du fichier de configuration est obsolète."},
    {"err_chk_md5", "Impossible de calculer une somme de contrôle pour le fichier "},
    {"new_build_avail", "Avertissement : un nouveau build du produit est disponible sur le serveur."},
    {"read_dir_pkglist", "Lecture d'une liste de paquets dans le répertoire "},
    {"read_dir_pkginfo", "Lecture des informations sur les paquets dans le répertoire %s..."},
    {"err_no_pagers", "Avertissement : impossible de trouver l'utilitaire 'less' ou 'more'."},
    // Container product.
    {"kxagent_using", "Conteneurs Calderine détectés. Tentative de connexion à KXAgent..."},
    {"err_kxagent_connect_rsn", "Avertissement : impossible de se connecter à KXAgent : "},
    {"err_kxagent_connect",
     "Avertissement : impossible de se connecter à KXAgent. Les modèles QV ne seront pas utilisés."},
    {"kxagent_ready", "KXAgent est prêt."},
    {"no_base_qv", "Avertissement : le modèle QV du produit de base est introuvable sur le nœud."},
    {"std_tmpl_detected",
     "Avertissement : le conteneur utilise un modèle standard. Les modèles QV ne seront pas utilisés."},
    {"installing_using_qv", "Installation des paquets à l'aide des modèles QV..."},
    {"kxagent_succeed", "KXAgent a terminé l'opération avec succès."},
    {"err_kxagent_resp", "Avertissement : KXAgent a renvoyé une réponse inattendue."},
    {"reading_node_qvlist", "Lecture de la liste des modèles QV installés sur le nœud..."},
    {"err_read_node_qvlist", "Avertissement : impossible de lire la liste des modèles QV installés sur le nœud."},
    {"reading_vps_qvlist", "Lecture de la liste des modèles QV utilisés dans le conteneur..."},
    {"qvlist_to_upgrade", "Les modèles QV suivants seront mis à niveau :"},
    {"qvlist_to_install", "Les modèles QV suivants seront installés :"},
    {"kxagent_new_packages", "KXAgent va installer les nouveaux paquets suivants :"},
    // Host-name check and dependency reports.
    {"ignored_hostname_chk",
     "Avertissement : la vérification du nom d'hôte a échoué.\n"
     "%s\n"
     "Votre nom d'hôte doit être résolu en l'adresse IP correcte de votre serveur, sauf\n"
     "si vous utilisez la traduction d'adresses réseau (NAT).\n"
     "Le programme d'installation poursuivra l'installation sans vérifier le nom d'hôte ;\n"
     "le produit risque cependant de ne pas être installé correctement.\n"},
    {"added_comps_by_deps",
     "Les composants suivants seront installés, car les composants que vous avez sélectionnés en ont besoin :"},
    {"removed_comps_by_deps",
     "Les composants suivants seront supprimés, car ils sont en conflit avec les composants que vous avez "
     "sélectionnés pour l'installation ou ont besoin des composants que vous avez sélectionnés pour la suppression :"},
    {"err_dep_from_pkg_unresolved",
     "%s : aucune solution adaptée n'a été trouvée\n"
     "pour la dépendance \"%s\".\n"},
    {"err_pkg_downgrade",
     "Impossible de rétrograder le paquet '%s' vers la version %s :\n"
     "  la version %s est actuellement installée."},
    {"err_pkg_clash", "Les paquets \"%s\" et \"%s\" ne peuvent pas être installés en même temps"},
    {"err_pkg_fileconfl", "en raison du conflit avec le fichier \"%s\""},
    {"err_pkg_depconfl", "car \"%s\" est en conflit avec \"%s\"."},
    {"pkg_select_reason", "Le paquet \"%s\" a été choisi en raison des dépendances suivantes :"},
    {"pkg_select_depend", "    \"%s\" de \"%s\""},
    {"deps_report_head", "Les éléments suivants pourraient provoquer l'échec de l'installation :"},
    {"deps_long_report",
     "D'autres problèmes se sont également produits. Pour en savoir plus,\n"
     "consultez le fichier journal : %s.\n"},
    {"warn_apt_cdrom_in_source",
     "Avertissement : des sources CD/DVD ont été détectées dans la liste des sources APT.\n"
     "Velmo Installer risque de se bloquer lorsque APT essaiera d'installer quelque chose depuis le CD/DVD."},
    // Other messages.
    {"select_item_number", "Pour sélectionner un élément, tapez son numéro : "},
    {"retype_password", "Retapez le mot de passe : "},
    {"user_canceled", "Interrompu par l'utilisateur"},
    {"package_tool_stop_deferred", "L'outil de paquets est en cours d'installation ; arrêt dès qu'il aura terminé"},
    {"package_tool_still_running",
     "L'outil de paquets %1% (PID %2%) est toujours en cours ; arrêt dès qu'il aura terminé. Pour l'arrêter tout de "
     "suite (cela peut endommager le système de paquets) : kill -- -%3%"},
    {"pkg_system_repairing",
     "Une exécution précédente a laissé le système de paquets interrompu ; réparation en cours : %1%"},
    {"err_pkg_system_repair_failed",
     "Le système de paquets est resté interrompu et n'a pas pu être réparé. Exécutez cette commande en tant que root, "
     "puis relancez l'installation :\n%1%"},
    {"pkg_system_repair_pending",
     "Une exécution précédente a laissé le système de paquets interrompu. Rien n'est modifié maintenant ; une "
     "installation le réparera d'abord : %1%"},
    {"pkg_system_repair_by_admin",
     "Une exécution précédente a laissé le système de paquets interrompu, et une installation ne peut pas le réparer. "
     "Rien n'est modifié maintenant ; exécutez cette commande en tant que root avant d'installer :\n%1%"},
    {"pkg_system_busy", "le système de paquets est occupé : processus %1% (%2%)"},
    {"restore_left_undone",
     "Non restauré : une commande ne s'est pas terminée en %2% secondes et a été arrêtée (un autre processus détient "
     "peut-être la base des paquets). Exécutez-la vous-même quand les outils de paquets seront libres :\n%1%"},
    {"not_canceled_yet", "Impossible d'arrêter le processus en arrière-plan. La tâche est en cours."},
    {"goto_webinterface_url",
     "\n"
     "L'interface web est maintenant démarrée.\n"
     "  Veuillez ouvrir %s dans votre navigateur.\n"
     "\n"},
    {"webinterface_exit_by_timeout", " Velmo Installer a été fermé après une longue période d'inactivité."},
    {"major_updates_skipped",
     "Les mises à jour disponibles n'ont pas été installées, car ce sont des mises à\n"
     "jour majeures et leur installation en mode par lots est interdite par l'option\n"
     "actuellement appliquée --disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
     "La fonction de mise en miroir pourra être supprimée\n"
     "des futures versions de Velmo Installer.\n"
     "Consultez https://kb.quorvatel.com/115000317 pour savoir comment\n"
     "mettre en place des miroirs avec l'utilitaire rsync."},
    {"ask_customer_feedback",
     "Voulez-vous aider Velmo à améliorer ses produits en envoyant des informations \n"
     "sur les problèmes rencontrés, y compris les problèmes d'installation et de mise à niveau ?"},
    {"press_enter_to_exit", "Appuyez sur ENTER pour quitter ..."},
    {"confirm_uninstallation", "Voulez-vous vraiment supprimer %s ?"},
    {"confirm_uninstallation_title", "Suppression de %s"},
    {"cancel_uninstallation", "La suppression a été annulée par l'utilisateur."},
    {"confirm_reinstallation_of_old_patch", "Voulez-vous réinstaller un ancien correctif ?"},
    {"warning_old_patch_is_not_reinstalled",
     "Avertissement : le correctif disponible est plus ancien que le correctif installé,\n"
     "il n'est donc pas réinstallé."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Vous pouvez utiliser '%s' pour forcer la réinstallation d'un ancien correctif."},
    {"upgrade_from_not_supported_versions",
     "Vous ne pouvez mettre %s à niveau que vers %s ou une version antérieure. Pour passer à la dernière version, "
     "consultez l'article suivant : %s"},
    {"os_win2003_not_supported",
     "Windows Server 2003 n'est plus pris en charge par Velmo. Nous vous recommandons d'utiliser des versions plus "
     "récentes du système d'exploitation, conformément à notre politique de cycle de vie "
     "(https://kb.quorvatel.com/115000209)."},
    {"os_win2008_not_supported_product_installed",
     "Windows Server 2008 n'est plus pris en charge par Velmo. Nous vous recommandons d'utiliser des versions plus "
     "récentes du système d'exploitation, conformément à notre politique de cycle de vie "
     "(https://kb.quorvatel.com/115000209). Veuillez consulter le guide de migration "
     "(https://kb.quorvatel.com/115000284)."},
    {"os_win2008_not_supported_product_not_installed",
     "Windows Server 2008 n'est plus pris en charge par Velmo. Nous vous recommandons d'utiliser des versions plus "
     "récentes du système d'exploitation, conformément à notre politique de cycle de vie "
     "(https://kb.quorvatel.com/115000209)."},
    {"download_ext_catalog_feed", "Téléchargement du flux du catalogue d'extensions..."},
    {"comps_option_required", "(obligatoire)"},
    {"comps_option_limits", "Limites : %s."},
    {"comps_limit_length_range", "longueur de %s à %s"},
    {"comps_limit_length_min", "longueur minimale %s"},
    {"comps_limit_length_max", "longueur maximale %s"},
    {"comps_limit_range", "de %s à %s"},
    {"comps_limit_min", "au moins %s"},
    {"comps_limit_max", "au plus %s"},
    {"comps_no_options", "Aucun des composants n'a de réglages d'installation."},
};
}  // namespace

// The table sits in an unnamed namespace and cannot be named from another source file, so this
// function is how its entries reach a catalog. It keeps no state of its own and passes the
// caller's catalog by reference to fill_from_table together with the whole array, so a new message
// needs only a new row above and no change here. Adjacent string literals in a row join into one
// text without a separator, so a wrapped sentence needs its blank inside the quotes, as in
// "composants ou " followed by "préréglages.", and a line break needs its own \n.
void fill_catalog_fr_general(catalog_t& catalog) { fill_from_table(catalog, table); }
