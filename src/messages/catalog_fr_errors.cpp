// French error catalog: the texts of error reports and of the validation of settings.
#include "messages/Messages.h"

namespace {
// Pairs message keys with French texts and hands them to a caller's catalog through the single
// function at the end. Adjacent literals join into one text, so a line break shows only where \n
// is written, and a joined piece needs its own space at the seam. Plain %s marks carry no number,
// so their order is part of each entry: err_no_diskspace takes the directory first, then the
// megabytes to free. Numbered marks such as %1% may move or repeat, as in
// err_opt_setting_required, which uses %1% twice among four values. Keys are identifiers and stay
// untranslated.
const CatalogEntry table[] = {
    // Lists, descriptions and external commands.
    {"err_csv_no_quote",
     "Liste séparée par des virgules incorrecte.\n"
     "Si vous indiquez des valeurs contenant des espaces,\n"
     "placez chaque valeur entre guillemets doubles."},
    {"err_bad_component", "La description du composant est incorrecte."},
    {"err_no_debpartver", "Une erreur interne s'est produite dans DebVersion, ligne &lt;numéro de ligne&gt;"},
    {"err_exec_pipefail", "Impossible de créer un tube pour une commande externe."},
    {"err_exec_forkfail", "Impossible de démarrer un processus pour une commande externe."},
    {"err_exec_systemfail", "Impossible d'exécuter l'interpréteur de commandes /bin/sh."},
    {"err_exec_execfail", "Impossible d'exécuter une commande externe."},
    {"err_exec_pipenoblock", "Impossible de passer un tube d'une commande externe en mode non bloquant."},
    {"err_exec_pipenoread", "Impossible de lire la sortie d'une commande externe."},
    {"err_exec_signal", "Une commande externe a été interrompue par un signal."},
    {"err_exec_cmd_not_found", "Impossible d'exécuter la commande externe %s : commande introuvable"},
    {"err_empty_output", "Aucune donnée reçue de l'utilitaire %s."},
    // Installer lock.
    {"err_lock_get", "Impossible de verrouiller le fichier &lt;nom du fichier&gt; en raison d'une erreur système."},
    {"err_lock_locked", "Velmo Installer est déjà en cours d'exécution."},
    {"err_lock_file", "Impossible de verrouiller le fichier %s en raison d'une erreur système : %s"},
    {"err_lock_shutdown", "Impossible de déverrouiller le fichier %s"},
    {"err_bad_semnum",
     "Une erreur s'est produite lors d'une tentative de verrouillage d'un fichier. Erreur dans Lock, ligne .."},
    {"err_lock_failed", "Impossible de verrouiller le fichier %s : %s"},
    {"err_unlock_failed", "Impossible de déverrouiller le fichier %s : %s"},
    {"err_lock_test", "Impossible de vérifier si le fichier %s est verrouillé : %s"},
    // Numbers and operating-system detection.
    {"err_non_digit", "Format de nombre non valide."},
    {"err_vendor_define", "Impossible de détecter l'éditeur de votre système d'exploitation."},
    {"err_opsys_define", "Impossible de détecter votre système d'exploitation."},
    {"err_define_osversion", "Impossible d'obtenir la version de votre système d'exploitation à partir du fichier %s"},
    {"err_define_os_unameversion",
     "Impossible d'obtenir la version de votre système d'exploitation à partir de la sortie de l'utilitaire uname."},
    {"err_define_osarch", "Impossible d'obtenir l'architecture de votre système d'exploitation."},
    // Package descriptions and package-cache lines.
    {"err_bad_pkgtag", "Le fichier de configuration de Velmo Installer contient une erreur."},
    {"err_basepkg_noread", "Erreur interne : la méthode readInfo() n'est pas prise en charge par la classe Package"},
    {"err_cache_pkgvers", "Le numéro de version est absent de la description du paquet."},
    {"err_cache_semicolon",
     "Entrée incorrecte dans la description du paquet : le deuxième caractère n'est pas un deux-points."},
    {"err_cache_shortline",
     "Description de paquet incorrecte :\n"
     "l'une des lignes est trop courte pour être une description."},
    {"err_cache_multitag", "Entrées en double dans la description du paquet."},
    {"err_cache_descend", "Description de paquet incorrecte."},
    {"err_cache_unexpend", "Le fichier est incomplet"},
    // Self-upgrade.
    {"err_self_upgrade_no_md5sum", "Impossible de télécharger la somme MD5 du nouveau binaire de Velmo Installer."},
    {"err_selfupg_avail_ver_too_low",
     "La version %s téléchargée ne convient pas à l'installation du produit que vous avez sélectionné."},
    {"err_unable_to_satisfy_version",
     "La version requise '%s' est introuvable sur le serveur.\n"
     "Cela peut être dû à une erreur de configuration de la source d'installation."},
    {"err_self_upgrade_failed", "Impossible d'obtenir la version requise de Velmo Installer : "},
    // Package dependencies.
    {"err_deps_nochance",
     "Impossible d'installer les composants sélectionnés en raison de problèmes de dépendances entre paquets."},
    {"err_bad_deps",
     "Impossible d'installer les composants sélectionnés en raison de problèmes de dépendances entre paquets."},
    {"err_deps_badpkg", "Impossible de poursuivre l'installation tant que le paquet %s n'est pas supprimé du système."},
    {"err_deps_resolve_build", "Impossible d'installer le paquet \"%s\"."},
    {"err_deps_install_build",
     "La dépendance de \"%s\" requise\n"
     " par le paquet \"%s\" n'a pas pu être résolue."},
    // Options files of ports.
    {"err_get_port_version",
     "Impossible d'obtenir la version du port à partir du répertoire %s.\n"
     "Le répertoire est introuvable."},
    {"err_port_makefile", "Makefile introuvable dans le port %s"},
    {"err_pkg_readinfo", "Impossible de lire une description du port %s : fin inattendue de la sortie des données."},
    {"err_open_port_makefile", "Impossible d'ouvrir %s"},
    {"err_port_mk_options", "Impossible d'écrire le fichier d'options du port %s :"},
    {"err_port_mk_options_file", "Impossible de créer le fichier d'options %s"},
    {"err_port_bad_option", "Valeur d'option inattendue : %s"},
    {"err_options_write", "Une erreur s'est produite lors de l'écriture dans le fichier d'options %s"},
    // Regular expressions.
    {"err_bad_regexp", "Impossible de compiler l'expression régulière '%s' : %s"},
    {"err_bad_match_arg",
     "Erreur interne du programme d'installation : l'argument NULL a été indiqué au lieu d'une chaîne de texte "
     "(Regexp:match(), ligne 31)."},
    {"err_regexp_nomem", "Mémoire insuffisante pour évaluer une expression régulière."},
    {"err_bad_subexpr",
     "Erreur interne du programme d'installation : l'expression régulière a été compilée sans sous-expressions "
     "(Regexp::getNumSubexpr(), ligne 45)."},
    {"err_bad_subexpr2",
     "Erreur interne du programme d'installation : l'expression régulière a été compilée sans sous-expressions "
     "(Regexp::matchSub(), ligne 52)."},
    {"err_regexp_nomem2", "Mémoire insuffisante pour évaluer une expression régulière avec sous-expressions."},
    {"err_bad_submatch",
     "La fonction getMatch a échoué : elle n'accepte que les expressions régulières compilées avec des "
     "sous-expressions."},
    {"err_badmatch",
     "Erreur interne du programme d'installation : aucune correspondance réussie dont extraire une sous-expression "
     "(Regexp::getMatch(), ligne 78)."},
    // Queries of installed packages.
    {"err_rpm_read_config", "Impossible de lire la configuration de la bibliothèque RPM."},
    {"err_deb_info_brief",
     "Impossible d'obtenir des informations sur les paquets installés sur le système :\n"
     "impossible de lire la sortie de l'utilitaire dpkg-query."},
    {"err_deb_info_apt_cache", "Impossible d'obtenir du dépôt apt les informations sur le paquet %s."},
    {"err_pkg_info_brief", "Impossible d'obtenir des informations sur les paquets installés sur le système."},
    {"err_rpm_info_brief",
     "Impossible d'obtenir des informations sur les paquets installés sur le système :\n"
     "impossible de lire la sortie de l'utilitaire rpm."},
    {"err_rpm_info_full",
     "Impossible d'obtenir des informations détaillées sur les paquets installés sur le système :"},
    {"err_rpm_info_full_read",
     "Impossible d'obtenir des informations détaillées sur les paquets installés sur le système :\n"
     "impossible d'ouvrir la sortie de l'utilitaire rpm."},
    {"err_rpm_info_full_read_done",
     "Impossible d'obtenir des informations détaillées sur les paquets installés sur le système :\n"
     "impossible de lire la sortie de l'utilitaire rpm."},
    {"err_msi_info_brief", "Impossible d'obtenir des informations sur les paquets Windows Installer installés."},
    // Separators, versions and component states.
    {"err_spsepval",
     "Erreur de syntaxe dans la ligne '%s' :\n"
     "vous devez séparer les valeurs par des espaces."},
    {"err_empty_version", "La version n'est pas indiquée. Erreur dans Version, ligne 91."},
    {"err_unkn_comp_status",
     "Erreur interne dans ComponentsReporter, ligne 112 : état d'installation d'un composant inconnu."},
    // Ports collection.
    {"err_pupgr_no_port", "L'utilitaire portupgrade est introuvable dans la collection de ports."},
    {"err_no_portbal", "Impossible de trouver le fichier %s."},
    {"err_empty_portbal", "Le fichier %s est vide."},
    {"err_bad_ports_url",
     "URL incorrecte de l'archive des ports.\n"
     "Indiquez une URL comme \"ftp://ftp.freebsd.org/pub/FreeBSD/ports/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Impossible de créer un répertoire temporaire pour la collection de ports."},
    {"err_unpack_ports", "Impossible d'extraire le fichier d'archive des ports %s :"},
    {"err_unpack_noports", "Le fichier d'archive des ports %s ne contient pas le répertoire 'ports'."},
    {"err_ports_makefile", "Le fichier %s/Makefile est introuvable dans l'archive des ports extraite."},
    {"err_cvsup_create", "Impossible de créer le fichier de configuration cvsup %s à partir du modèle %s :"},
    {"err_backup_mkconf", "Impossible de sauvegarder le fichier /etc/make.conf."},
    {"err_mkconf_tune", "Impossible de mettre à jour le fichier /etc/make.conf."},
    {"err_mkconf_tmpl_inst", "Impossible d'installer le modèle make.conf dans %s"},
    {"err_sysrelease", "Impossible d'obtenir la version de votre système d'exploitation."},
    {"err_sysrelease2",
     "Impossible de reconnaître la version de votre système d'exploitation dans la sortie de l'utilitaire uname."},
    {"err_sysarch", "Impossible d'obtenir l'architecture de votre système."},
    {"err_pktools_tmpl",
     "Impossible de créer le fichier de configuration de pkgtools :\n"
     "impossible d'ouvrir le modèle %s."},
    {"err_pkgtools_wrt",
     "Impossible de créer le fichier de configuration de pkgtools :\n"
     "impossible d'écrire dans le fichier %s."},
    {"err_pkg_tools_mlt",
     "Impossible de créer le fichier de configuration de pkgtools :\n"
     "le modèle %s contient plusieurs substitutions."},
    {"err_pktools_nosubst",
     "Impossible de créer le fichier de configuration de pkgtools :\n"
     "le modèle %s ne contient aucune substitution."},
    {"err_pim_install", "Impossible de copier le fichier velmo.install.mk dans le répertoire de destination %s."},
    {"err_cvsuping", "Une erreur s'est produite lors de la mise à jour de la collection de ports avec cvsup."},
    {"err_make_idx", "Impossible de générer l'index de la collection de ports."},
    {"err_portopt_get", "Impossible d'obtenir les valeurs par défaut des options du port %s"},
    {"err_port_idx", "Impossible de lire l'index de la collection de ports."},
    // Inventory and build descriptions.
    {"err_inf3_parse",
     "Erreur de syntaxe dans le fichier %s :\n"
     "%s"},
    {"err_inf3_root", "Aucun élément racine XML trouvé dans le fichier %s"},
    {"err_inf3_nonprod",
     "Erreur de syntaxe dans le fichier %s :\n"
     "le nom de l'élément racine est incorrect."},
    {"err_inf3_noid", "L'attribut 'id' de l'élément racine est introuvable dans le fichier %s"},
    {"err_prod_keypkg", "La liste des paquets clés du produit est introuvable dans le fichier %s"},
    {"err_inf3_norel", "Le fichier %s ne contient aucune liste des versions de publication du produit"},
    {"err_inf3_relid", "L'attribut de publication 'id' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_relname", "L'attribut de publication 'name' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_relver", "L'attribut de publication 'version' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_upgalw", "L'attribut de publication 'upgrade_allowed_from' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_vndr", "L'attribut de build 'os_vendor' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_osname", "L'attribut de build 'os_name' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_osver", "L'attribut de build 'os_version' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_osarch", "L'attribut de build 'os_arch' est introuvable dans le fichier %s à %s"},
    {"err_inf3_bcfg", "L'attribut de build 'config' est introuvable dans le fichier %s, à %s"},
    {"err_missing_attr", "L'attribut %s est introuvable."},
    {"err_inf_fname", "L'attribut de build 'config' est vide."},
    {"err_config_parse",
     "Erreur de syntaxe dans le fichier %s :\n"
     "%s"},
    {"err_binf3_build", "Le nom de l'élément racine est incorrect dans le fichier %s"},
    {"err_ports_file", "La liste des archives de ports est introuvable dans le fichier %s"},
    {"err_binf3_comps", "La liste des composants du produit est introuvable dans le fichier %s"},
    {"err_binf3_compkey", "La liste des paquets clés du composant %s est vide."},
    {"err_binf3_nocomps2", "La liste des composants du produit est vide."},
    // Component selection, disk space and product compatibility.
    {"err_comp_instalr", "Le composant %s est déjà installé."},
    {"err_comp_uninstall_not_supported", "Le composant %s ne peut pas être supprimé."},
    {"err_comp_notavail", "Le composant %s n'est pas disponible."},
    {"err_comp_required",
     "Impossible d'exclure le composant %s :\n"
     "c'est un composant obligatoire."},
    {"err_comprem_required",
     "Impossible de supprimer le composant %s :\n"
     "c'est un composant obligatoire."},
    {"err_no_comps_selected", "Aucun composant n'a été sélectionné pour l'installation."},
    {"err_no_inst_types",
     "Un type d'installation ne peut être sélectionné que pour un produit qui n'est pas encore installé."},
    {"err_no_diskspace",
     "L'espace disque libre est insuffisant dans le répertoire %s. Vous devez libérer %s mégaoctets."},
    {"err_misheaders",
     "Les fichiers de configuration %s et %s de Velmo Installer contiennent des listes de paquets qui ne "
     "correspondent pas."},
    {"err_mispkg", "Le paquet %s n'a été trouvé dans aucun des dépôts de paquets ; il ne peut donc pas être installé."},
    {"err_incompatible_products", "Les produits '%s' et '%s' ne peuvent pas être installés sur le même serveur."},
    {"err_build_incomp",
     "La version de build que vous avez essayé d'installer ne convient pas à votre système d'exploitation."},
    // Downloads and package-source lists.
    {"err_curl_init", "Impossible d'initialiser la bibliothèque 'curl'."},
    {"err_library_missing", "Impossible de charger la bibliothèque %1%. Installez le paquet qui la fournit (%2% sous Debian et Ubuntu), puis relancez le programme d'installation."},
    {"err_srcs_empty", "Impossible de récupérer les paquets, car vous n'avez pas indiqué d'où les télécharger."},
    {"err_source_unreadable",
     "Impossible de lire la source d'installation %s. Indiquez la source avec --source <URL ou répertoire contenant "
     "products.inf3>."},
    {"err_curl_setup", "Impossible de configurer la bibliothèque 'curl' pour le téléchargement du paquet."},
    {"err_pkg_dwnld",
     "Impossible de télécharger le fichier %s :\n"
     "%s"},
    {"err_srclist_restore", "Impossible de restaurer le fichier %s à partir d'une sauvegarde :"},
    {"err_srclist_backup", "Impossible de sauvegarder le fichier %s :"},
    // Package installation.
    {"err_exec_dpkg_arch_register", "Impossible d'exécuter la commande `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
     "Impossible d'ajouter l'architecture %s. Veuillez exécuter manuellement la commande `/usr/bin/dpkg "
     "--add-architecture %s` et relancer l'installation ou la mise à niveau."},
    {"err_aptget_update_exec", "Impossible de mettre à jour les listes de paquets avec l'utilitaire apt-get."},
    {"err_misfile", "Le fichier %s est introuvable."},
    {"err_mk5check",
     "La somme de contrôle MD5 du fichier %s ne correspond pas à la valeur indiquée dans le fichier de "
     "configuration."},
    {"err_no_apt", "L'utilitaire 'apt' est introuvable sur le système."},
    {"err_debinstall", "Une erreur s'est produite lors de la tentative d'installation des paquets."},
    {"err_deb_inst_exec", "Impossible d'exécuter une commande d'installation de paquets."},
    {"err_deb_options", "Impossible de transmettre aux paquets les options d'installation par défaut."},
    {"err_debconf_exec", "Impossible d'exécuter l'utilitaire debconf-set-selections."},
    {"err_rmhold", "Impossible de supprimer le paquet %s, car vous avez demandé au système de ne pas le faire."},
    {"err_downgrade",
     "Une version plus récente du paquet %s est installée sur votre système.\n"
     "L'installation ne se poursuivra pas.\n"
     " \n"
     "Il semble que vous ayez installé les derniers paquets depuis le site de l'éditeur\n"
     "de votre système d'exploitation. Pour installer correctement les paquets du produit,\n"
     "vous devez indiquer à Velmo Installer le dépôt de paquets de l'éditeur. Pour cela,\n"
     "créez un fichier texte nommé .setwrightrc dans le répertoire /root/ du serveur,\n"
     "et ajoutez-y la ligne suivante :\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "où vous devez remplacer <type> par la valeur \"repomd\", <priority> par un nombre\n"
     "de 1 à 999 (999 est la priorité la plus élevée) et <url> par l'URL de la source\n"
     "de mises à jour de l'éditeur. Les valeurs <username> et <password> ne sont\n"
     "nécessaires que si le site de l'éditeur exige une authentification. Enregistrez\n"
     "le fichier et quittez l'éditeur de texte. Relancez ensuite Velmo Installer."},
    {"err_hold_replace", "Impossible de remplacer le paquet %s, car vous avez demandé au système de ne pas le faire."},
    {"err_kernel_depsproblem", "Impossible d'installer le paquet du noyau."},
    {"err_inst_rpms_cmd", "Une erreur s'est produite pendant l'installation des paquets RPM."},
    {"err_inst_rpms_cmd_exec", "Impossible d'exécuter la commande d'installation des paquets RPM."},
    {"err_inst_msh", "Une erreur s'est produite pendant l'installation des paquets Windows Installer."},
    {"err_inst_shpkg", "Une erreur s'est produite pendant l'installation du paquet %s."},
    {"err_exec_shpkg", "Impossible d'exécuter le script d'installation d'un paquet."},
    {"err_unkn_pkgtype", "Erreur interne dans Installer, ligne 251 : type de paquet inconnu."},
    {"err_rpmtrans_pipe",
     "Impossible d'exécuter une transaction RPM.\n"
     "Impossible de créer un tube : %s"},
    {"err_rpmtrans_fork",
     "Impossible d'exécuter une transaction RPM.\n"
     "Impossible d'effectuer une opération fork : %s"},
    {"err_rpmtrans_noblock",
     "Impossible d'exécuter une transaction RPM.\n"
     "Impossible de passer un tube en mode non bloquant :\n"
     "%s"},
    {"err_rpmtrans_read",
     "Impossible d'exécuter une transaction RPM.\n"
     "Impossible de lire la sortie du processus de transaction."},
    {"err_rpmtrans_sig",
     "Impossible d'exécuter une transaction RPM.\n"
     "Le processus de transaction a été interrompu par un signal."},
    {"err_rpmtrans_failed", "La transaction RPM a échoué."},
    {"err_prep_group",
     "Impossible d'installer les paquets demandés en raison de problèmes de dépendances entre paquets."},
    {"err_port_inst", "Des erreurs se sont produites pendant l'installation d'un paquet depuis le port %s."},
    {"err_port_inst_exec", "Impossible d'exécuter la commande d'installation d'un paquet depuis le port %s."},
    {"err_unkn_pkgsys", "Erreur interne dans main, ligne 144 : système de paquets inconnu."},
    // Additional sources, date and work mode.
    {"err_malfrm_src", "Vous avez indiqué une source supplémentaire de façon incorrecte."},
    {"err_date_get", "Impossible d'obtenir la date actuelle."},
    {"err_undef_wmode", "Erreur interne dans main, ligne 348 : mode de fonctionnement inconnu."},
    // Release and product selection.
    {"err_rel_notfound",
     "La version de publication indiquée n'existe pas sur le serveur.\n"
     "Pour savoir quelles versions de publication sont disponibles, lancez l'utilitaire Velmo Installer avec "
     "l'option --show-releases ou la commande 'list'."},
    {"err_rel_notsuit",
     "La version de publication sélectionnée ne convient pas aux produits installés sur votre serveur."},
    {"err_rel_notsupp",
     "La version de publication sélectionnée n'est pas disponible pour votre système d'exploitation."},
    {"err_no_prod_rel_id_advice",
     "Lancez Velmo Installer avec l'option --show-releases ou la commande 'list' pour obtenir la liste des produits "
     "et de leurs dernières publications disponibles pour l'installation. Utilisez l'option --show-all-releases ou "
     "la commande 'list-all' pour obtenir la liste de tous les produits et de leurs publications dans la source "
     "d'installation."},
    {"err_no_product_id", "La source d'installation ne contient aucun produit d'ID '%s'."},
    {"err_no_release_id", "La source d'installation ne contient aucune publication d'ID '%s' du produit '%s'."},
    {"err_rel_nocurrent",
     "La version actuellement installée du produit d'ID '%s' n'est plus disponible dans la source d'installation.\n"
     "Veuillez passer à la version suivante disponible du produit pour recevoir les mises à jour logicielles."},
    {"err_prod_nocurrent", "Le produit '%s' n'est pas encore installé."},
    {"err_no_command",
     "Aucune option de commande n'a été indiquée.\n"
     "Pour obtenir la liste des options de commande, lancez l'utilitaire Velmo Installer avec l'option "
     "--help-options."},
    // Interruption, kernel, disk space and mirroring.
    {"err_stopped_by_user", "L'installation a été arrêtée à la demande d'un utilisateur. "},
    {"err_kern_inst",
     "L'installation exige une mise à jour du noyau du système d'exploitation.\n"
     "Pour autoriser le programme d'installation à installer des paquets du noyau, lancez-le avec l'option "
     "--allow-kernel-install."},
    {"err_no_space",
     "Le téléchargement des fichiers depuis le serveur exige plus d'espace disque libre que vous n'en avez dans le "
     "répertoire %s.\n"
     "Vous devez libérer de l'espace disque."},
    {"err_no_space2",
     "Le fichier n'a pas pu être téléchargé, probablement en raison d'un espace disque libre insuffisant.\n"},
    {"err_mirr_src", "Indiquez un serveur distant que vous voulez mettre en miroir."},
    {"err_build_notfound",
     "Le build de produit indiqué n'est pas disponible.\n"
     "Indiquez un autre build avec l'option --mirror-os."},
    {"err_mirror_distfiles", "Impossible de mettre en miroir les fichiers de distribution des ports."},
    // Options, rc file and additional sources.
    {"err_rcfile_open", "Impossible de lire le fichier de configuration %s du programme d'installation."},
    {"err_mirror_order",
     "Les options ont été indiquées dans le mauvais ordre.\n"
     "Indiquez d'abord la version de publication avec l'option --select-release-id, puis les builds à télécharger "
     "avec l'option --mirror-os."},
    {"err_unkn_option",
     "Une option inconnue a été indiquée. Lancez Velmo Installer avec l'option --help-options pour voir les options "
     "disponibles dans l'interface par options que vous utilisez."},
    {"err_unkn_arg",
     "Erreur d'analyse de la ligne de commande : aucun argument ne doit suivre les options.\n"
     "Les arguments suivants ont été trouvés après la dernière option :\n"},
    {"err_cmd_override",
     "Une combinaison d'options incorrecte a été indiquée.\n"
     "Les options %s et %s ne peuvent pas être utilisées ensemble.\n"
     "Consultez la page d'aide du programme d'installation pour en savoir plus (lancez Velmo Installer avec "
     "l'option --help-options)."},
    {"err_bool_val",
     "La valeur incorrecte '%s' a été indiquée pour le paramètre '%s'.\n"
     "Vous ne pouvez utiliser que les valeurs 'yes' ou 'no' avec ce paramètre."},
    {"err_rc_syntax", "Erreur de syntaxe dans le fichier de configuration de Velmo Installer :"},
    {"err_rc_param", "Paramètre inconnu dans le fichier rc : "},
    {"err_rc_line",
     "'%s'\n"
     "Toutes les lignes doivent être au format 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
     "'%s'.\n"
     "Le signe égal (=) est absent.\n"
     "Toutes les lignes doivent être au format 'parameter_name=parameter_value'."},
    {"err_rc_value",
     "'%s' - la valeur du paramètre est absente.\n"
     "Toutes les lignes doivent être au format 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs", "Vous devez indiquer trois ou cinq paramètres."},
    {"err_src_args", "Indication incorrecte d'une source supplémentaire : '%s'"},
    {"err_src_priority",
     "Une source supplémentaire a été indiquée de façon incorrecte avec l'option --add-source :\n"
     "vous devez indiquer une priorité comprise entre 1 et 999."},
    {"err_src_xmlblist", "Les options --enable-xml-output et --show-os-list ne peuvent pas être utilisées ensemble."},
    // Checksums and the RPM library.
    {"err_md5_pre", "Impossible de calculer la somme de contrôle MD5 du fichier %s."},
    {"err_rpmdb_open", "Impossible d'ouvrir la base de données RPM."},
    {"err_pkgopen", "Impossible d'installer le paquet %s, car l'ouverture du fichier du paquet a échoué."},
    {"err_pkgread_rpmts", "Impossible d'installer le paquet %s, car la lecture de l'en-tête du paquet a échoué."},
    {"err_pkg_instadd", "Impossible d'installer le paquet %s, car l'ajout du paquet à la transaction RPM a échoué."},
    {"err_rpmtrans_check",
     "La vérification de la transaction RPM a détecté des problèmes de dépendances entre paquets."},
    {"err_rpmtrans_err", "Des erreurs se sont produites pendant la transaction RPM."},
    {"err_pkgread", "Impossible de lire le fichier du paquet %s."},
    // Repository metadata and the system-package cache.
    {"err_ungzip_repodata_primary", "Impossible d'extraire le fichier %s :"},
    {"err_repodata_badnumber", "Format de nombre non valide dans le fichier %s,  %s."},
    {"err_ungzip_repodata_filelist", "Impossible d'extraire le fichier %s :"},
    {"err_repodata_sync",
     "Les fichiers de configuration repodata %s et %s contiennent des listes de paquets qui ne correspondent pas."},
    {"err_repodata_sync2",
     "Les fichiers de configuration repodata %s et %s contiennent des listes de paquets qui ne correspondent pas."},
    {"err_repodata_depname",
     "Erreur dans le dépôt repodata '%s'.\n"
     "Le nom d'une dépendance est absent."},
    {"err_repodata_badcond",
     "Erreur dans le dépôt repodata '%s' : condition inconnue '%s' dans la description d'une dépendance."},
    {"err_repodata_checksum_type",
     "Le fichier %s du dépôt yum '%s' ne peut pas être vérifié : repodata/repomd.xml donne sa somme de contrôle dans "
     "le type inconnu '%s'."},
    {"err_repodata_open_checksum_type",
     "Le fichier %s du dépôt yum '%s' ne peut pas être vérifié : repodata/repomd.xml donne la somme de contrôle de son "
     "contenu décompressé dans le type inconnu '%s'."},
    {"err_repodata_checksum_mismatch",
     "Le fichier %s du dépôt yum '%s' ne correspond pas à sa somme de contrôle dans repodata/repomd.xml (%s %s, le "
     "fichier a %s). Il a peut-être été modifié sur le miroir ou en cours de route ; rien n'en est utilisé."},
    {"err_repodata_open_checksum_mismatch",
     "Le contenu décompressé du fichier %s du dépôt yum '%s' ne correspond pas à sa somme de contrôle dans "
     "repodata/repomd.xml (%s %s, le contenu a %s). Il a peut-être été modifié sur le miroir ou en cours de route ; "
     "rien n'en est utilisé."},
    {"err_repodata_no_checksum",
     "Avertissement : repodata/repomd.xml du dépôt yum '%s' ne donne aucune somme de contrôle de %s ; le fichier est "
     "utilisé sans vérification."},
    {"err_syscache_open", "Impossible d'ouvrir le fichier %s."},
    {"err_syscache_read", "Impossible de lire une description des paquets dans le fichier %s."},
    // Component manager, product descriptions, console input and ports.
    {"err_no_cm", "Erreur interne dans SourceSysStd, ligne 36 : l'objet ComponentManager est absent."},
    {"err_bad_prodverfile", "Erreur dans le fichier de description du produit %s."},
    {"err_user_lost", "Vous venez de terminer votre session en appuyant sur Ctrl + D."},
    {"err_bad_keypackages", "Impossible d'établir la liste des paquets clés du composant de produit '%s'."},
    {"err_holdpkgs_list",
     "Des valeurs incorrectes ont été indiquées pour le paramètre HOLD_PACKAGES dans le fichier de configuration du "
     "programme d'installation."},
    {"err_pupgr_port_old",
     "La collection de ports de votre système est obsolète.\n"
     "Elle fournit l'utilitaire portupgrade en version %s ; or la version %s ou ultérieure est nécessaire pour "
     "installer le produit."},
    {"err_sysports_install", "Impossible d'installer la collection de ports du système."},
    {"err_prodports_install", "Impossible d'installer la collection de ports fournie avec le produit."},
    {"err_show_pkglist", "Impossible d'afficher la liste des paquets."},
    // File operations.
    {"err_mkdir", "Impossible de créer le répertoire %s : %s"},
    {"err_empty_comp", "Le composant %s ne contient aucun paquet."},
    {"err_rmfile1", "Impossible de supprimer le fichier %s, car %s est un répertoire."},
    {"err_rmfile2", "Impossible de supprimer le fichier %s : %s"},
    {"err_rmdir", "Impossible de supprimer le répertoire %s : %s"},
    {"err_rename", "Impossible de renommer le fichier %s en %s : %s"},
    {"err_copy1", "Impossible de copier le fichier %s, car ce fichier n'existe pas."},
    {"err_copy2", "Impossible de copier le fichier %s, car %s est un répertoire et non un fichier."},
    {"err_copy3", "Impossible de copier le fichier %s vers %s, car un fichier de ce nom existe déjà."},
    {"err_opendir", "Impossible d'ouvrir le répertoire %s : %s."},
    {"err_fileread1", "Impossible d'ouvrir le fichier %s : %s."},
    {"err_filewrite1", "Impossible d'ouvrir le fichier %s en écriture : %s."},
    {"err_fileread2", "Impossible de lire le fichier %s : %s."},
    {"err_filewrite2", "Impossible d'écrire dans le fichier %s : %s."},
    // Package tools.
    {"err_deb_initobj", "Erreur interne : type de configurateur système incompatible."},
    {"err_pkginst_up2date", "L'utilitaire up2date n'a pas pu installer les paquets requis."},
    {"err_pkginst_up2date_exec", "Impossible d'exécuter l'utilitaire up2date."},
    {"err_up2date_configure_failed", "Impossible de configurer l'utilitaire up2date."},
    {"err_yum_not_found", "L'utilitaire Yum n'est pas installé sur votre système."},
    {"err_yum_version_unsupported",
     "Version de Yum non prise en charge détectée (la version 3.2.22 au moins est requise).\n"
     "L'installation ne se poursuivra pas.\n"
     "Veuillez installer les dernières mises à jour sur votre système, puis réessayer."},
    {"err_yum_no_repos", "Aucun dépôt Yum n'est activé. L'installation est impossible."},
    {"err_pkginst_yum", "L'utilitaire Yum n'a pas pu installer les paquets requis."},
    {"err_pkginst_yum_exec", "Impossible d'exécuter l'utilitaire Yum."},
    {"err_zypper_not_found", "L'utilitaire Zypper n'est pas installé sur votre système."},
    {"err_zypper_version_unsupported",
     "Version de Zypper non prise en charge détectée (la version 0.11.6 au moins est requise).\n"
     "L'installation ne se poursuivra pas"},
    {"err_addrepo_zypper", "Impossible d'ajouter un dépôt de paquets à Zypper."},
    {"err_pkginst_zypper", "L'utilitaire Zypper n'a pas pu installer les paquets requis."},
    {"err_pkginst_zypper_exec", "Impossible d'exécuter l'utilitaire Zypper."},
    {"err_installation_stopped", "L'installation ne se poursuivra pas"},
    {"err_installation_stopped_apt_error", "apg-get a échoué avec le message suivant :"},
    {"err_noquote_closed", "Guillemet fermant introuvable."},
    {"err_open_missingdir", "Le répertoire %s est introuvable."},
    {"err_prodpkg_read", "Impossible de lire les informations sur les paquets du produit."},
    {"err_sysconf_init", "Erreur interne : ordre incorrect des fonctions appelées."},
    // Container product agent.
    {"err_kxag_emptydta", "KXAgent n'a renvoyé aucune donnée."},
    {"err_kxag_error", "KXAgent a signalé une erreur."},
    {"err_kxag_emptysys", "KXAgent a renvoyé une description vide du système."},
    {"err_kxag_sendrq", "Impossible d'envoyer une requête à KXAgent : %s."},
    {"err_kxag_recvans", "Impossible de recevoir une réponse de KXAgent : %s."},
    {"err_kxag_parseans", "Impossible d'analyser la réponse de KXAgent."},
    {"err_kxag_badans", "La réponse de KXAgent est incorrecte."},
    {"err_kxag_unknans", "KXAgent a renvoyé une réponse inconnue."},
    // Templates, download directory, lock test, package file names, time zone and utilities.
    {"err_ports_no_template", "Impossible de trouver le modèle de fichier de configuration %s."},
    {"err_download_mkdir", "Impossible de créer le répertoire %s."},
    {"err_chk_exclusive", "Impossible de vérifier si une autre copie de Velmo Installer est en cours d'exécution."},
    {"err_std_fn_not_match_re", "Nom de fichier de paquet incorrect : %s."},
    {"err_no_pkg_local_src", "Le paquet est introuvable dans la source de paquets locale."},
    {"err_timezone_not_configured",
     "Le fuseau horaire n'est pas configuré sur votre système. Configurez le fuseau horaire, puis relancez Velmo "
     "Installer."},
    {"err_util_exec", "Une erreur s'est produite pendant l'exécution de l'utilitaire %s."},
    {"err_component_not_resolved", "Une erreur interne s'est produite dans Velmo Installer, Component, ligne 47."},
    // Values of component settings.
    {"err_not_float_number",
     "La valeur indiquée n'est pas un nombre. Vous ne pouvez utiliser que des chiffres et un séparateur décimal."},
    {"err_not_email", "Indiquez une adresse électronique valide, par exemple admin@example.com"},
    {"err_not_domain", "Indiquez un nom de domaine valide, par exemple example.com"},
    {"err_not_hostname", "Indiquez un nom d'hôte valide, par exemple host.example.com"},
    {"err_not_url", "Indiquez une URL de la forme protocol://path"},
    {"err_passwds_missmatch", "Les mots de passe indiqués ne correspondent pas"},
    {"err_passwd_empty", "Le mot de passe ne peut pas être vide."},
    {"err_file_create", "Impossible de créer le fichier %s"},
    {"err_ssl_strong_recomended",
     "Avertissement : nous vous recommandons de vous connecter à l'assistant d'installation\n"
     "web par une connexion sécurisée afin que votre mot de passe d'administrateur ne\n"
     "puisse pas être intercepté. Pour cela, lancez installer_file_name --web-interface --ssl-cert\n"
     "/root/my_server_cert.pem, où /root/my_server_cert.pem est le chemin du\n"
     "certificat SSL que vous voulez utiliser pour sécuriser les connexions\n"
     "à Velmo. Il peut s'agir d'un certificat SSL valide acheté auprès d'une autorité\n"
     "de certification ou d'un certificat SSL auto-signé.\n"
     "Si vous comprenez les risques de sécurité et choisissez de ne pas sécuriser votre\n"
     "connexion, lancez la commande :\n"
     "installer_file_name --web-interface --without-ssl\n"},
    {"err_param_invalid", "Impossible d'appliquer le réglage '%s' en raison d'une valeur incorrecte ('%s')"},
    {"err_opt_setting_required",
     "Le paramètre '%1%' (%2%) du produit '%3%' nécessite une valeur. Indiquez-la avec %4% %1%=<valeur>."},
    {"param_path_not_valid", "Le chemin indiqué n'est pas valide."},
    {"param_path_not_full", "Le chemin indiqué n'est pas complet. Veuillez indiquer un chemin complet."},
    {"param_path_not_directory", "Le chemin indiqué n'est pas un répertoire."},
    {"param_path_contains_invalid_characters",
     "Le chemin indiqué contient des caractères non pris en charge. Seuls les caractères de l'alphabet latin sont "
     "pris en charge."},
    {"param_path_not_exists", "Le chemin indiqué n'existe pas."},
    {"param_password_too_short",
     "Le mot de passe indiqué est trop court. Le mot de passe doit comporter au moins %s caractères."},
    {"param_password_too_long",
     "Le mot de passe indiqué est trop long. Le mot de passe ne doit pas dépasser %s caractères."},
    {"param_password_contains_invalid_characters", "Le mot de passe indiqué contient des symboles non pris en charge."},
    {"param_password_policy_not_valid", "Le mot de passe indiqué n'est pas valide."},
    {"param_password_policy_too_short",
     "Le mot de passe indiqué ne respecte pas les exigences de la politique de mots de passe, car il est trop "
     "court."},
    {"param_password_policy_too_long",
     "Le mot de passe indiqué ne respecte pas les exigences de la politique de mots de passe, car il est trop long."},
    {"param_password_policy_too_simple",
     "Le mot de passe indiqué ne respecte pas les exigences de la politique de mots de passe, car il n'est pas assez "
     "complexe."},
    {"param_password_validation_failed", "Le mot de passe indiqué n'a pas pu être validé pour une raison inconnue."},
    {"param_integer_not_number", "Indiquez un nombre entier."},
    {"param_integer_range", "Indiquez un nombre entier compris entre %s et %s."},
    {"param_integer_min", "Indiquez un nombre entier supérieur ou égal à %s."},
    {"param_integer_max", "Indiquez un nombre entier inférieur ou égal à %s."},
    {"param_float_range", "Indiquez un nombre compris entre %s et %s."},
    {"param_float_min", "Indiquez un nombre supérieur ou égal à %s."},
    {"param_float_max", "Indiquez un nombre inférieur ou égal à %s."},
    {"param_string_too_short", "La valeur est trop courte. Elle doit comporter au moins %s caractères."},
    {"param_string_too_long", "La valeur est trop longue. Elle ne doit pas dépasser %s caractères."},
    {"param_string_not_matching", "La valeur contient des caractères qui ne sont pas autorisés ici."},
    {"param_bool_words", "Répondez par yes ou no (y, n, true et false sont aussi acceptés)."},
    {"param_enum_choices", "Choisissez l'une de ces valeurs : %s."},
    // Actions and examination.
    {"err_prep_actions_failed",
     "Une erreur s'est produite lors de l'exécution des actions PREP de l'installation (voir le journal pour plus "
     "de détails). L'installation a été annulée."},
    {"err_post_actions_failed",
     "Une erreur s'est produite lors de l'exécution des actions POST de l'installation (voir le journal pour plus "
     "de détails)."},
    {"err_examine_launch_failed", "Impossible de lancer le script de vérification '%s'."},
    {"err_examine_stopped",
     "\n"
     " Résolvez tous les problèmes détectés, puis relancez Velmo Installer."},
    // Installation mode, privileges, radio groups, retries and extension catalog.
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom n'est pas autorisé en mode non interactif. Pour une installation personnalisée, "
     "utilisez l'option --install-component."},
    {"err_not_root", "Velmo Installer doit être exécuté avec les privilèges root."},
    {"err_radiogroup_multiselect",
     "Les composants %s et %s appartiennent au même groupe d'options exclusives et ne peuvent pas être sélectionnés "
     "en même temps."},
    {"err_retry_arg", "Argument incorrect pour l'option %s : un entier positif est attendu"},
    {"err_no_installed_product", "Aucun produit n'est installé sur le système. L'installation ne se poursuivra pas."},
    {"err_ext_catalog_feed_dwnld",
     "Impossible de télécharger le flux du catalogue d'extensions depuis l'URL %s :\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "Impossible d'analyser le flux du catalogue d'extensions : %s."},
    {"err_ext_catalog_feed_parse_item", "Impossible d'analyser un élément du flux du catalogue d'extensions : %s."},
    {"err_ext_catalog_collect_packages", "Impossible de rassembler les paquets du catalogue d'extensions : %s."},
    // Command line.
    {"err_cmd_upgrade_no_smth", "La commande 'upgrade' exige que la publication soit indiquée explicitement. "},
    {"err_cmd_upgrade_no_product",
     "Commencez par ajouter à la ligne de commande l'ID du produit vers lequel vous voulez passer, en le prenant "
     "dans le tableau ci-dessus ou dans la sortie de la commande 'list'."},
    {"err_cmd_upgrade_no_release",
     "Assurez-vous que la ligne de commande contient soit l'ID du produit et la version de publication, soit l'ID "
     "de publication. Consultez le tableau ci-dessus ou la sortie de la commande 'list' pour connaître les valeurs "
     "possibles."},
    {"err_opt_conflict", "Les options '--%s' et '--%s' ne peuvent pas être indiquées ensemble"},
    {"err_opt_requires", "L'option '--%s' exige que l'option '--%s' soit indiquée"},
    {"err_opt_list_requires_exact_release",
     "Les options --presets, --components et --options exigent l'indication d'une publication précise, soit par "
     "son ID de publication, soit par l'ID du produit et la version"},
    {"err_opt_version_requires_prod_id",
     "Un ID de produit doit être indiqué avec la version '%s' pour désigner une publication"},
    {"err_opt_no_rel_for_version_in_prod_id",
     "Impossible de trouver la publication de version '%s' dans le produit '%s'"},
    {"err_opt_no_rel_id", "Impossible de trouver la publication d'ID '%s'"},
    {"err_opt_only_prod_id_selector", "Seul le sélecteur d'ID de produit est autorisé pour la commande '%s'."},
    {"err_opt_no_installed_prods",
     "Aucun produit n'est installé sur le système. Utilisez la commande 'install' pour installer un produit."},
    {"err_opt_panel_only_requires_velmo",
     "L'option --panel-only exige que le sélecteur d'ID de produit soit '%s' ; indiqué : '%s'"},
    {"err_opt_need_prod_id",
     "Indiquez le produit à modifier en ajoutant un sélecteur d'ID de produit à la ligne de commande. Les produits "
     "suivants sont actuellement installés : %s."},
    {"err_opt_unknown_command",
     "Commande inconnue : %s\n"
     "Utilisez la commande 'help' sans argument pour obtenir la liste des commandes disponibles."},
    {"err_opt_parse_add",
     "Lancez Velmo Installer avec les options 'help %s -v' pour en savoir plus sur les options disponibles avec "
     "cette commande."},
    {"err_opt_selector_no_match",
     "Le sélecteur '%s' ne correspond à aucun ID de produit, ID de publication, niveau de publication ou version "
     "de publication. "},
    {"err_opt_selector_ambigous", "Le sélecteur '%s' est ambigu. "},
    {"err_opt_selector_use_list", "Utilisez la commande 'list' ou 'list-all' pour lister les éléments connus."},
    {"err_opt_selector_multiple_prod_ids", "Impossible de sélectionner plusieurs produits à la fois : %s. "},
    {"err_opt_selector_multiple_rel_ids", "Impossible de sélectionner plusieurs ID de publication à la fois : %s. "},
    {"err_opt_selector_multiple_versions", "Impossible de sélectionner plusieurs versions à la fois : %s. "},
    {"err_opt_selector_rel_id_and_version",
     "Impossible de sélectionner à la fois l'ID de publication '%s' et la version '%s'. "},
    {"err_opt_selector_only_one", "Veuillez n'en indiquer qu'un seul sur la ligne de commande."},
    {"err_opt_show_options_wo_components", "L'option --show-options ne s'utilise qu'avec --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
     "Les options --reinstall-patch (ou --repatch) et --skip-patch s'excluent mutuellement"},
    {"err_opt_int_uninst_wo_rm_everything",
     "L'option --interactive-uninstall ne s'utilise qu'avec --remove-everything"},
    {"err_prod_ver_already_installed",
     "La version %s du produit '%s' est déjà installée. Utilisez la commande 'update' pour la mettre à jour ou la "
     "commande 'add' pour installer des composants supplémentaires."},
    // The installer's own checks.
    {"err_unsafe_file_name",
     "Le nom de fichier '%s' provenant de la source d'installation mène hors du répertoire cible."},
    {"err_ext_install_failed", "Impossible d'installer ou de mettre à niveau les paquets d'extensions :"},
};
}  // namespace

// Adds the French error texts to the catalog passed by reference, so the caller keeps ownership of
// it. The table is local to this file through the unnamed namespace, which makes this function the
// way in for other code. The call passes no entry count and the table has no closing sentinel
// entry, so the length has to come from the array's type: table must stay a true array, since a
// pointer would lose its size. A new entry in the table therefore needs no change here.
void fill_catalog_fr_errors(catalog_t& catalog) { fill_from_table(catalog, table); }
