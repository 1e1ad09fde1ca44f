// Spanish error catalog: the texts of error reports and of the validation of settings.
#include "messages/Messages.h"

namespace {
// Holds Spanish installer messages as pairs of lookup key and text, which the function at the end
// hands over to a catalog in one call. Texts with %s take arguments strictly by position, so a
// rewording must keep their number and order: err_bool_val takes the wrong value first and the
// parameter second, while err_param_invalid takes the setting first. Only err_library_missing and
// err_opt_setting_required use numbered marks such as %1%, which can be reordered or repeated, as
// %1% is in the latter. Adjacent literals join without a separator, so spaces and \n at their ends
// are part of the text.
const CatalogEntry table[] = {
    // Lists, descriptions and external commands.
    {"err_csv_no_quote",
     "Lista separada por comas incorrecta.\n"
     "Si indica valores que contienen espacios,\n"
     "escriba cada valor entre comillas dobles."},
    {"err_bad_component", "La descripción del componente es incorrecta."},
    {"err_no_debpartver", "Se produjo un error interno en DebVersion, línea &lt;número de línea&gt;"},
    {"err_exec_pipefail", "No se pudo crear una canalización para un comando externo."},
    {"err_exec_forkfail", "No se pudo iniciar un proceso para un comando externo."},
    {"err_exec_systemfail", "No se pudo ejecutar el intérprete de comandos /bin/sh."},
    {"err_exec_execfail", "No se pudo ejecutar un comando externo."},
    {"err_exec_pipenoblock", "No se pudo pasar una canalización de un comando externo al modo sin bloqueo."},
    {"err_exec_pipenoread", "No se pudo leer la salida de un comando externo."},
    {"err_exec_signal", "Un comando externo terminó a causa de una señal."},
    {"err_exec_cmd_not_found", "No se pudo ejecutar el comando externo %s: comando no encontrado"},
    {"err_empty_output", "No se recibieron datos de la utilidad %s."},
    // Installer lock.
    {"err_lock_get", "No se pudo bloquear el archivo &lt;nombre de archivo&gt; debido a un error del sistema."},
    {"err_lock_locked", "Velmo Installer ya se está ejecutando."},
    {"err_lock_file", "No se pudo bloquear el archivo %s debido a un error del sistema: %s"},
    {"err_lock_shutdown", "No se puede desbloquear el archivo %s"},
    {"err_bad_semnum", "Se produjo un error al intentar bloquear un archivo. Error en Lock, línea .."},
    {"err_lock_failed", "No se puede bloquear el archivo %s: %s"},
    {"err_unlock_failed", "No se puede desbloquear el archivo %s: %s"},
    {"err_lock_test", "No se puede comprobar si el archivo %s está bloqueado: %s"},
    // Numbers and operating-system detection.
    {"err_non_digit", "Formato de número no válido."},
    {"err_vendor_define", "No se puede detectar el fabricante de su sistema operativo."},
    {"err_opsys_define", "No se puede detectar su sistema operativo."},
    {"err_define_osversion", "No se pudo obtener la versión de su sistema operativo del archivo %s"},
    {"err_define_os_unameversion",
     "No se pudo obtener la versión de su sistema operativo de la salida de la utilidad uname."},
    {"err_define_osarch", "No se pudo obtener la arquitectura de su sistema operativo."},
    // Package descriptions and package-cache lines.
    {"err_bad_pkgtag", "Hay un error en el archivo de configuración de Velmo Installer."},
    {"err_basepkg_noread", "Error interno: la clase Package no admite el método readInfo()"},
    {"err_cache_pkgvers", "Falta el número de versión en la descripción del paquete."},
    {"err_cache_semicolon",
     "Entrada incorrecta en la descripción del paquete: el segundo carácter no es un signo de dos puntos."},
    {"err_cache_shortline",
     "Descripción de paquete incorrecta:\n"
     "una de las líneas es demasiado corta para ser una descripción."},
    {"err_cache_multitag", "Entradas duplicadas en la descripción del paquete."},
    {"err_cache_descend", "Descripción de paquete incorrecta."},
    {"err_cache_unexpend", "El archivo está incompleto"},
    // Self-upgrade.
    {"err_self_upgrade_no_md5sum", "No se puede descargar la suma MD5 del nuevo binario de Velmo Installer."},
    {"err_selfupg_avail_ver_too_low",
     "La versión %s descargada no es adecuada para instalar el producto que ha seleccionado."},
    {"err_unable_to_satisfy_version",
     "No se encontró en el servidor la versión necesaria '%s'.\n"
     "Esto puede deberse a un error de configuración en el origen de la instalación."},
    {"err_self_upgrade_failed", "No se puede obtener la versión necesaria de Velmo Installer: "},
    // Package dependencies.
    {"err_deps_nochance",
     "No se pueden instalar los componentes seleccionados debido a problemas de dependencias de paquetes."},
    {"err_bad_deps",
     "No se pueden instalar los componentes seleccionados debido a problemas de dependencias de paquetes."},
    {"err_deps_badpkg", "No se puede continuar con la instalación hasta que se elimine del sistema el paquete %s."},
    {"err_deps_resolve_build", "No se puede instalar el paquete \"%s\"."},
    {"err_deps_install_build",
     "No se pudo resolver la dependencia de \"%s\" que necesita\n"
     " el paquete \"%s\"."},
    // Options files of ports.
    {"err_get_port_version",
     "No se puede obtener la versión del port del directorio %s.\n"
     "No se encontró el directorio."},
    {"err_port_makefile", "No se encontró el Makefile en el port %s"},
    {"err_pkg_readinfo", "No se puede leer la descripción del port %s: fin inesperado de la salida de datos."},
    {"err_open_port_makefile", "No se puede abrir %s"},
    {"err_port_mk_options", "No se puede escribir el archivo de opciones del port %s:"},
    {"err_port_mk_options_file", "No se puede crear el archivo de opciones %s"},
    {"err_port_bad_option", "Valor de opción inesperado: %s"},
    {"err_options_write", "Se produjo un error al escribir en el archivo de opciones %s"},
    // Regular expressions.
    {"err_bad_regexp", "No se puede compilar la expresión regular '%s': %s"},
    {"err_bad_match_arg",
     "Error interno del instalador: se indicó el argumento NULL en lugar de una cadena de texto "
     "(Regexp:match(), línea 31)."},
    {"err_regexp_nomem", "No hay memoria suficiente para evaluar una expresión regular."},
    {"err_bad_subexpr",
     "Error interno del instalador: la expresión regular se compiló sin subexpresiones "
     "(Regexp::getNumSubexpr(), línea 45)."},
    {"err_bad_subexpr2",
     "Error interno del instalador: la expresión regular se compiló sin subexpresiones "
     "(Regexp::matchSub(), línea 52)."},
    {"err_regexp_nomem2", "No hay memoria suficiente para evaluar una expresión regular con subexpresiones."},
    {"err_bad_submatch", "La función getMatch falló: solo acepta expresiones regulares compiladas con subexpresiones."},
    {"err_badmatch",
     "Error interno del instalador: no hay ninguna coincidencia correcta de la que tomar una subexpresión "
     "(Regexp::getMatch(), línea 78)."},
    // Queries of installed packages.
    {"err_rpm_read_config", "No se pudo leer la configuración de la biblioteca RPM."},
    {"err_deb_info_brief",
     "No se puede obtener información sobre los paquetes instalados en el sistema:\n"
     "No se pudo leer la salida de la utilidad dpkg-query."},
    {"err_deb_info_apt_cache", "No se pudo obtener del repositorio apt la información sobre el paquete %s."},
    {"err_pkg_info_brief", "No se puede obtener información sobre los paquetes instalados en el sistema."},
    {"err_rpm_info_brief",
     "No se puede obtener información sobre los paquetes instalados en el sistema:\n"
     "No se pudo leer la salida de la utilidad rpm."},
    {"err_rpm_info_full", "No se puede obtener información detallada sobre los paquetes instalados en el sistema:"},
    {"err_rpm_info_full_read",
     "No se puede obtener información detallada sobre los paquetes instalados en el sistema:\n"
     "No se pudo abrir la salida de la utilidad rpm."},
    {"err_rpm_info_full_read_done",
     "No se puede obtener información detallada sobre los paquetes instalados en el sistema:\n"
     "No se pudo leer la salida de la utilidad rpm."},
    {"err_msi_info_brief", "No se puede obtener información sobre los paquetes de Windows Installer instalados."},
    // Separators, versions and component states.
    {"err_spsepval",
     "Hay un error de sintaxis en la línea '%s':\n"
     "debe separar los valores con espacios."},
    {"err_empty_version", "No se ha indicado la versión. Error en Version, línea 91."},
    {"err_unkn_comp_status",
     "Error interno en ComponentsReporter, línea 112: estado de instalación de un componente desconocido."},
    // Ports collection.
    {"err_pupgr_no_port", "No se encontró la utilidad portupgrade en la colección de ports."},
    {"err_no_portbal", "No se pudo encontrar el archivo %s."},
    {"err_empty_portbal", "El archivo %s está vacío."},
    {"err_bad_ports_url",
     "URL incorrecta del archivo de ports.\n"
     "Indique una URL como \"ftp://ftp.freebsd.org/pub/FreeBSD/ports/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "No se pudo crear un directorio temporal para la colección de ports."},
    {"err_unpack_ports", "No se pudo extraer el archivo de ports %s:"},
    {"err_unpack_noports", "El archivo de ports %s no contiene el directorio 'ports'."},
    {"err_ports_makefile", "No se encuentra el archivo %s/Makefile en el archivo de ports extraído."},
    {"err_cvsup_create", "No se pudo crear el archivo de configuración de cvsup %s a partir de la plantilla %s:"},
    {"err_backup_mkconf", "No se pudo hacer una copia de seguridad del archivo /etc/make.conf."},
    {"err_mkconf_tune", "No se pudo actualizar el archivo /etc/make.conf."},
    {"err_mkconf_tmpl_inst", "No se puede instalar la plantilla make.conf en %s"},
    {"err_sysrelease", "No se pudo obtener la versión de su sistema operativo."},
    {"err_sysrelease2", "No se reconoce la versión de su sistema operativo en la salida de la utilidad uname."},
    {"err_sysarch", "No se pudo obtener la arquitectura de su sistema."},
    {"err_pktools_tmpl",
     "No se pudo crear el archivo de configuración de pkgtools:\n"
     "No se puede abrir la plantilla %s."},
    {"err_pkgtools_wrt",
     "No se pudo crear el archivo de configuración de pkgtools:\n"
     "No se puede escribir en el archivo %s."},
    {"err_pkg_tools_mlt",
     "No se pudo crear el archivo de configuración de pkgtools:\n"
     "La plantilla %s contiene varias sustituciones."},
    {"err_pktools_nosubst",
     "No se pudo crear el archivo de configuración de pkgtools:\n"
     "La plantilla %s no contiene sustituciones."},
    {"err_pim_install", "No se puede copiar el archivo velmo.install.mk al directorio de destino %s."},
    {"err_cvsuping", "Se produjo un error al actualizar la colección de ports con cvsup."},
    {"err_make_idx", "No se pudo generar el índice de la colección de ports."},
    {"err_portopt_get", "No se pudieron obtener los valores predeterminados de las opciones del port %s"},
    {"err_port_idx", "No se pudo leer el índice de la colección de ports."},
    // Inventory and build descriptions.
    {"err_inf3_parse",
     "Error de sintaxis en el archivo %s:\n"
     "%s"},
    {"err_inf3_root", "No se encontró un elemento raíz XML en el archivo %s"},
    {"err_inf3_nonprod",
     "Error de sintaxis en el archivo %s:\n"
     "el nombre del elemento raíz es incorrecto."},
    {"err_inf3_noid", "No se encontró el atributo 'id' del elemento raíz en el archivo %s"},
    {"err_prod_keypkg", "No se encontró la lista de paquetes clave del producto en el archivo %s"},
    {"err_inf3_norel", "No hay ninguna lista de versiones de lanzamiento del producto en el archivo %s"},
    {"err_inf3_relid", "No se encontró el atributo de lanzamiento 'id' en el archivo %s, en %s"},
    {"err_inf3_relname", "No se encontró el atributo de lanzamiento 'name' en el archivo %s, en %s"},
    {"err_inf3_relver", "No se encontró el atributo de lanzamiento 'version' en el archivo %s, en %s"},
    {"err_inf3_upgalw", "No se encontró el atributo de lanzamiento 'upgrade_allowed_from' en el archivo %s, en %s"},
    {"err_inf3_vndr", "No se encontró el atributo de compilación 'os_vendor' en el archivo %s, en %s"},
    {"err_inf3_osname", "No se encontró el atributo de compilación 'os_name' en el archivo %s, en %s"},
    {"err_inf3_osver", "No se encontró el atributo de compilación 'os_version' en el archivo %s, en %s"},
    {"err_inf3_osarch", "No se encontró el atributo de compilación 'os_arch' en el archivo %s en %s"},
    {"err_inf3_bcfg", "No se encontró el atributo de compilación 'config' en el archivo %s, en %s"},
    {"err_missing_attr", "No se encontró el atributo %s."},
    {"err_inf_fname", "El atributo de compilación 'config' está vacío."},
    {"err_config_parse",
     "Error de sintaxis en el archivo %s:\n"
     "%s"},
    {"err_binf3_build", "El nombre del elemento raíz es incorrecto en el archivo %s"},
    {"err_ports_file", "No se encontró la lista de archivos de ports en el archivo %s"},
    {"err_binf3_comps", "No se encontró la lista de componentes del producto en el archivo %s"},
    {"err_binf3_compkey", "La lista de paquetes clave del componente %s está vacía."},
    {"err_binf3_nocomps2", "La lista de componentes del producto está vacía."},
    // Component selection, disk space and product compatibility.
    {"err_comp_instalr", "El componente %s ya está instalado."},
    {"err_comp_uninstall_not_supported", "El componente %s no se puede eliminar."},
    {"err_comp_notavail", "El componente %s no está disponible."},
    {"err_comp_required",
     "No se puede excluir el componente %s:\n"
     "es un componente obligatorio."},
    {"err_comprem_required",
     "No se puede eliminar el componente %s:\n"
     "es un componente obligatorio."},
    {"err_no_comps_selected", "No se seleccionó ningún componente para instalar."},
    {"err_no_inst_types",
     "Solo se puede seleccionar un tipo de instalación para un producto que aún no esté instalado."},
    {"err_no_diskspace", "No hay suficiente espacio libre en disco en el directorio %s. Debe liberar %s megabytes."},
    {"err_misheaders",
     "Los archivos de configuración %s y %s de Velmo Installer contienen listas de paquetes que no coinciden."},
    {"err_mispkg",
     "No se encontró el paquete %s en ninguno de los repositorios de paquetes; por tanto, no se puede instalar."},
    {"err_incompatible_products", "Los productos '%s' y '%s' no se pueden instalar en el mismo servidor."},
    {"err_build_incomp", "La versión de compilación que intentó instalar no es adecuada para su sistema operativo."},
    // Downloads and package-source lists.
    {"err_curl_init", "No se pudo inicializar la biblioteca 'curl'."},
    {"err_library_missing", "No se pudo cargar la biblioteca %1%. Instale el paquete que la proporciona (%2% en Debian y Ubuntu) y vuelva a ejecutar el instalador."},
    {"err_srcs_empty", "No se pueden obtener los paquetes porque no ha indicado desde dónde descargarlos."},
    {"err_source_unreadable",
     "No se puede leer el origen de instalación %s. Indique el origen con --source <URL o directorio con "
     "products.inf3>."},
    {"err_curl_setup", "No se pudo configurar la biblioteca 'curl' para descargar el paquete."},
    {"err_pkg_dwnld",
     "No se pudo descargar el archivo %s:\n"
     "%s"},
    {"err_srclist_restore", "No se puede restaurar el archivo %s desde una copia de seguridad:"},
    {"err_srclist_backup", "No se pudo hacer una copia de seguridad del archivo %s:"},
    // Package installation.
    {"err_exec_dpkg_arch_register", "No se pudo ejecutar el comando `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
     "No se puede añadir la arquitectura %s. Ejecute manualmente el comando `/usr/bin/dpkg --add-architecture "
     "%s` y vuelva a iniciar la instalación o la actualización."},
    {"err_aptget_update_exec", "No se pudieron actualizar las listas de paquetes con la utilidad apt-get."},
    {"err_misfile", "No se encontró el archivo %s."},
    {"err_mk5check",
     "La suma de comprobación MD5 del archivo %s no coincide con el valor indicado en el archivo de configuración."},
    {"err_no_apt", "No se encontró la utilidad 'apt' en el sistema."},
    {"err_debinstall", "Se produjo un error al intentar instalar los paquetes."},
    {"err_deb_inst_exec", "No se pudo ejecutar un comando de instalación de paquetes."},
    {"err_deb_options", "No se pueden pasar a los paquetes las opciones de instalación predeterminadas."},
    {"err_debconf_exec", "No se pudo ejecutar la utilidad debconf-set-selections."},
    {"err_rmhold", "No se puede eliminar el paquete %s porque ha indicado al sistema que no lo haga."},
    {"err_downgrade",
     "Tiene instalada en su sistema una versión más reciente del paquete %s.\n"
     "La instalación no continuará.\n"
     " \n"
     "Parece que ha instalado los paquetes más recientes del sitio del fabricante de su\n"
     "sistema operativo. Para instalar correctamente los paquetes del producto, debe \n"
     "indicar a Velmo Installer el repositorio de paquetes del fabricante. Para ello,\n"
     "cree un archivo de texto con el nombre .setwrightrc en el directorio /root/ del\n"
     "servidor y añada la siguiente línea al archivo:\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "donde debe sustituir <type> por el valor \"repomd\", <priority> por un número\n"
     "de 1 a 999 (999 es la prioridad más alta) y <url> por la URL del origen de\n"
     "actualizaciones del fabricante. Los valores <username> y <password> solo son\n"
     "necesarios si el sitio del fabricante requiere autenticación. Guarde el archivo\n"
     "y salga del editor de texto. A continuación, vuelva a ejecutar Velmo Installer."},
    {"err_hold_replace", "No se puede sustituir el paquete %s porque ha indicado al sistema que no lo haga."},
    {"err_kernel_depsproblem", "No se puede instalar el paquete del kernel."},
    {"err_inst_rpms_cmd", "Se produjo un error durante la instalación de los paquetes RPM."},
    {"err_inst_rpms_cmd_exec", "No se pudo ejecutar el comando de instalación de los paquetes RPM."},
    {"err_inst_msh", "Se produjo un error durante la instalación de los paquetes de Windows Installer."},
    {"err_inst_shpkg", "Se produjo un error durante la instalación del paquete %s."},
    {"err_exec_shpkg", "No se pudo ejecutar el script de instalación de un paquete."},
    {"err_unkn_pkgtype", "Error interno en Installer, línea 251: tipo de paquete desconocido."},
    {"err_rpmtrans_pipe",
     "No se puede ejecutar una transacción RPM.\n"
     "No se pudo crear una canalización: %s"},
    {"err_rpmtrans_fork",
     "No se puede ejecutar una transacción RPM.\n"
     "No se pudo realizar una operación fork: %s"},
    {"err_rpmtrans_noblock",
     "No se puede ejecutar una transacción RPM.\n"
     "No se pudo pasar una canalización al modo sin bloqueo:\n"
     "%s"},
    {"err_rpmtrans_read",
     "No se puede ejecutar una transacción RPM.\n"
     "No se pudo leer la salida del proceso de la transacción."},
    {"err_rpmtrans_sig",
     "No se puede ejecutar una transacción RPM.\n"
     "El proceso de la transacción terminó a causa de una señal."},
    {"err_rpmtrans_failed", "La transacción RPM falló."},
    {"err_prep_group",
     "No se pueden instalar los paquetes solicitados porque hay problemas de dependencias de paquetes."},
    {"err_port_inst", "Se produjeron errores durante la instalación de un paquete del port %s."},
    {"err_port_inst_exec", "No se pudo ejecutar el comando de instalación de un paquete del port %s."},
    {"err_unkn_pkgsys", "Error interno en main, línea 144: sistema de paquetes desconocido."},
    // Additional sources, date and work mode.
    {"err_malfrm_src", "Ha indicado un origen adicional de forma incorrecta."},
    {"err_date_get", "No se pudo obtener la fecha actual."},
    {"err_undef_wmode", "Error interno en main, línea 348: modo de operación desconocido."},
    // Release and product selection.
    {"err_rel_notfound",
     "La versión de lanzamiento indicada no está en el servidor.\n"
     "Para saber qué versiones de lanzamiento están disponibles, ejecute la utilidad Velmo Installer con la opción "
     "--show-releases o el comando 'list'."},
    {"err_rel_notsuit",
     "La versión de lanzamiento seleccionada no es adecuada para los productos instalados en su servidor."},
    {"err_rel_notsupp", "La versión de lanzamiento seleccionada no está disponible para su sistema operativo."},
    {"err_no_prod_rel_id_advice",
     "Ejecute Velmo Installer con la opción --show-releases o el comando 'list' para obtener la lista de productos "
     "y sus últimos lanzamientos disponibles para instalar. Use la opción --show-all-releases o el comando "
     "'list-all' para obtener la lista de todos los productos y sus lanzamientos en el origen de la instalación."},
    {"err_no_product_id", "No hay ningún producto con el ID '%s' en el origen de la instalación."},
    {"err_no_release_id", "No hay ningún lanzamiento con el ID '%s' del producto '%s' en el origen de la instalación."},
    {"err_rel_nocurrent",
     "La versión instalada actualmente del producto con el ID '%s' ya no está disponible en el origen de la "
     "instalación.\n"
     "Actualice a la siguiente versión disponible del producto para recibir actualizaciones de software."},
    {"err_prod_nocurrent", "El producto '%s' aún no está instalado."},
    {"err_no_command",
     "No se indicó ninguna opción de comando.\n"
     "Para ver la lista de opciones de comando, ejecute la utilidad Velmo Installer con la opción --help-options."},
    // Interruption, kernel, disk space and mirroring.
    {"err_stopped_by_user", "La instalación se detuvo a petición de un usuario. "},
    {"err_kern_inst",
     "La instalación requiere actualizar el kernel del sistema operativo.\n"
     "Para permitir que el instalador instale paquetes del kernel, ejecútelo con la opción "
     "--allow-kernel-install."},
    {"err_no_space",
     "Para descargar archivos del servidor se necesita más espacio libre en disco del que tiene en el directorio "
     "%s.\n"
     "Debe liberar espacio en disco."},
    {"err_no_space2", "No se pudo descargar el archivo, probablemente por falta de espacio libre en disco.\n"},
    {"err_mirr_src", "Indique el servidor remoto que desea replicar."},
    {"err_build_notfound",
     "La compilación del producto indicada no está disponible.\n"
     "Indique otra compilación con la opción --mirror-os."},
    {"err_mirror_distfiles", "No se pudieron replicar los archivos de distribución de los ports."},
    // Options, rc file and additional sources.
    {"err_rcfile_open", "No se puede leer el archivo de configuración del instalador %s."},
    {"err_mirror_order",
     "Las opciones se indicaron en un orden incorrecto.\n"
     "Primero indique la versión de lanzamiento con la opción --select-release-id y después indique qué "
     "compilaciones descargar con la opción --mirror-os."},
    {"err_unkn_option",
     "Se indicó una opción desconocida. Ejecute Velmo Installer con la opción --help-options para ver las opciones "
     "disponibles en la interfaz basada en opciones que está usando."},
    {"err_unkn_arg",
     "Error al analizar la línea de comandos: no debe haber más argumentos después de las opciones.\n"
     "Se encontraron los siguientes argumentos después de la última opción:\n"},
    {"err_cmd_override",
     "Se indicó una combinación de opciones incorrecta.\n"
     "Las opciones %s y %s no se pueden usar juntas.\n"
     "Consulte la página de ayuda del instalador para obtener detalles (ejecute Velmo Installer con la opción "
     "--help-options)."},
    {"err_bool_val",
     "Se indicó el valor incorrecto '%s' para el parámetro '%s'.\n"
     "Con este parámetro solo puede usar los valores 'yes' o 'no'."},
    {"err_rc_syntax", "Error de sintaxis en el archivo de configuración de Velmo Installer:"},
    {"err_rc_param", "Parámetro desconocido en el archivo rc: "},
    {"err_rc_line",
     "'%s'\n"
     "Todas las líneas deben tener el formato 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
     "'%s'.\n"
     "Falta el signo igual (=).\n"
     "Todas las líneas deben tener el formato 'parameter_name=parameter_value'."},
    {"err_rc_value",
     "'%s': falta el valor del parámetro.\n"
     "Todas las líneas deben tener el formato 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs", "Debe indicar tres o cinco parámetros."},
    {"err_src_args", "Indicación incorrecta de un origen adicional: '%s'"},
    {"err_src_priority",
     "Se indicó un origen adicional de forma incorrecta con la opción --add-source:\n"
     "debe indicar una prioridad entre 1 y 999."},
    {"err_src_xmlblist", "Las opciones --enable-xml-output y --show-os-list no se pueden usar a la vez."},
    // Checksums and the RPM library.
    {"err_md5_pre", "No se puede calcular la suma de comprobación MD5 del archivo %s."},
    {"err_rpmdb_open", "No se puede abrir la base de datos RPM."},
    {"err_pkgopen", "No se puede instalar el paquete %s porque no se pudo abrir el archivo del paquete."},
    {"err_pkgread_rpmts", "No se puede instalar el paquete %s porque no se pudo leer la cabecera del paquete."},
    {"err_pkg_instadd", "No se puede instalar el paquete %s porque no se pudo añadir el paquete a la transacción RPM."},
    {"err_rpmtrans_check", "La comprobación de la transacción RPM encontró problemas de dependencias de paquetes."},
    {"err_rpmtrans_err", "Se produjeron errores durante la transacción RPM."},
    {"err_pkgread", "No se pudo leer el archivo del paquete %s."},
    // Repository metadata and the system-package cache.
    {"err_ungzip_repodata_primary", "No se puede extraer el archivo %s:"},
    {"err_repodata_badnumber", "Formato de número no válido en el archivo %s,  %s."},
    {"err_ungzip_repodata_filelist", "No se puede extraer el archivo %s:"},
    {"err_repodata_sync",
     "Los archivos de configuración de repodata %s y %s contienen listas de paquetes que no coinciden."},
    {"err_repodata_sync2",
     "Los archivos de configuración de repodata %s y %s contienen listas de paquetes que no coinciden."},
    {"err_repodata_depname",
     "Error en el repositorio repodata '%s'.\n"
     "Falta el nombre de una dependencia."},
    {"err_repodata_badcond",
     "Error en el repositorio repodata '%s': condición desconocida '%s' en la descripción de una dependencia."},
    {"err_repodata_checksum_type",
     "El archivo %s del repositorio yum '%s' no se puede comprobar: repodata/repomd.xml indica su suma de comprobación "
     "con el tipo desconocido '%s'."},
    {"err_repodata_open_checksum_type",
     "El archivo %s del repositorio yum '%s' no se puede comprobar: repodata/repomd.xml indica la suma de comprobación "
     "de su contenido descomprimido con el tipo desconocido '%s'."},
    {"err_repodata_checksum_mismatch",
     "El archivo %s del repositorio yum '%s' no coincide con su suma de comprobación en repodata/repomd.xml (%s %s; el "
     "archivo tiene %s). Puede haberse modificado en el mirror o durante la transferencia; no se usa nada de él."},
    {"err_repodata_open_checksum_mismatch",
     "El contenido descomprimido del archivo %s del repositorio yum '%s' no coincide con su suma de comprobación en "
     "repodata/repomd.xml (%s %s; el contenido tiene %s). Puede haberse modificado en el mirror o durante la "
     "transferencia; no se usa nada de él."},
    {"err_repodata_no_checksum",
     "Advertencia: repodata/repomd.xml del repositorio yum '%s' no indica ninguna suma de comprobación de %s; el "
     "archivo se usa sin comprobar."},
    {"err_syscache_open", "No se pudo abrir el archivo %s."},
    {"err_syscache_read", "No se pudo leer una descripción de paquetes del archivo %s."},
    // Component manager, product descriptions, console input and ports.
    {"err_no_cm", "Error interno en SourceSysStd, línea 36: falta el objeto ComponentManager."},
    {"err_bad_prodverfile", "Error en el archivo de descripción del producto %s."},
    {"err_user_lost", "Acaba de terminar su sesión al pulsar Ctrl + D."},
    {"err_bad_keypackages", "No se pudo compilar la lista de paquetes clave del componente del producto '%s'."},
    {"err_holdpkgs_list",
     "Se indicaron valores incorrectos para el parámetro HOLD_PACKAGES en el archivo de configuración del "
     "instalador."},
    {"err_pupgr_port_old",
     "La colección de ports de su sistema está obsoleta.\n"
     "Proporciona la utilidad portupgrade en la versión %s; sin embargo, para instalar el producto se necesita la "
     "versión %s o posterior."},
    {"err_sysports_install", "No se pudo instalar la colección de ports del sistema."},
    {"err_prodports_install", "No se pudo instalar la colección de ports incluida con el producto."},
    {"err_show_pkglist", "No se puede mostrar la lista de paquetes."},
    // File operations.
    {"err_mkdir", "No se pudo crear el directorio %s: %s"},
    {"err_empty_comp", "No hay paquetes en el componente %s."},
    {"err_rmfile1", "No se puede eliminar el archivo %s porque %s es un directorio."},
    {"err_rmfile2", "No se puede eliminar el archivo %s: %s"},
    {"err_rmdir", "No se puede eliminar el directorio %s: %s"},
    {"err_rename", "No se puede cambiar el nombre del archivo %s a %s: %s"},
    {"err_copy1", "No se puede copiar el archivo %s porque no existe."},
    {"err_copy2", "No se puede copiar el archivo %s porque %s es un directorio y no un archivo."},
    {"err_copy3", "No se puede copiar el archivo %s en %s porque ya existe un archivo con ese nombre."},
    {"err_opendir", "No se pudo abrir el directorio %s: %s."},
    {"err_fileread1", "No se pudo abrir el archivo %s: %s."},
    {"err_filewrite1", "No se pudo abrir el archivo %s para escribir: %s."},
    {"err_fileread2", "No se pudo leer el archivo %s: %s."},
    {"err_filewrite2", "No se pudo escribir en el archivo %s: %s."},
    // Package tools.
    {"err_deb_initobj", "Error interno: tipo de configurador del sistema incompatible."},
    {"err_pkginst_up2date", "La utilidad up2date no pudo instalar los paquetes necesarios."},
    {"err_pkginst_up2date_exec", "No se pudo ejecutar la utilidad up2date."},
    {"err_up2date_configure_failed", "No se pudo configurar la utilidad up2date."},
    {"err_yum_not_found", "La utilidad Yum no está instalada en su sistema."},
    {"err_yum_version_unsupported",
     "Se detectó una versión de Yum no compatible (se necesita como mínimo la 3.2.22).\n"
     "La instalación no continuará.\n"
     "Instale las últimas actualizaciones en su sistema y vuelva a intentarlo."},
    {"err_yum_no_repos", "No hay repositorios de Yum habilitados. No es posible realizar la instalación."},
    {"err_pkginst_yum", "La utilidad Yum no pudo instalar los paquetes necesarios."},
    {"err_pkginst_yum_exec", "No se pudo ejecutar la utilidad Yum."},
    {"err_zypper_not_found", "La utilidad Zypper no está instalada en su sistema."},
    {"err_zypper_version_unsupported",
     "Se detectó una versión de Zypper no compatible (se necesita como mínimo la 0.11.6).\n"
     "La instalación no continuará"},
    {"err_addrepo_zypper", "No se pudo añadir un repositorio de paquetes a Zypper."},
    {"err_pkginst_zypper", "La utilidad Zypper no pudo instalar los paquetes necesarios."},
    {"err_pkginst_zypper_exec", "No se pudo ejecutar la utilidad Zypper."},
    {"err_installation_stopped", "La instalación no continuará"},
    {"err_installation_stopped_apt_error", "apg-get falló con el siguiente mensaje:"},
    {"err_noquote_closed", "No se encontró la comilla de cierre."},
    {"err_open_missingdir", "No se encontró el directorio %s."},
    {"err_prodpkg_read", "No se pudo leer la información sobre los paquetes del producto."},
    {"err_sysconf_init", "Error interno: secuencia incorrecta de funciones llamadas."},
    // Container product agent.
    {"err_kxag_emptydta", "KXAgent no devolvió datos."},
    {"err_kxag_error", "KXAgent notificó un error."},
    {"err_kxag_emptysys", "KXAgent devolvió una descripción vacía del sistema."},
    {"err_kxag_sendrq", "No se pudo enviar una solicitud a KXAgent: %s."},
    {"err_kxag_recvans", "No se pudo recibir una respuesta de KXAgent: %s."},
    {"err_kxag_parseans", "No se pudo analizar la respuesta de KXAgent."},
    {"err_kxag_badans", "La respuesta de KXAgent es incorrecta."},
    {"err_kxag_unknans", "KXAgent devolvió una respuesta desconocida."},
    // Templates, download directory, lock test, package file names, time zone and utilities.
    {"err_ports_no_template", "No se encuentra la plantilla del archivo de configuración %s."},
    {"err_download_mkdir", "No se puede crear el directorio %s."},
    {"err_chk_exclusive", "No se puede comprobar si se está ejecutando otra copia de Velmo Installer."},
    {"err_std_fn_not_match_re", "Nombre de archivo de paquete incorrecto: %s."},
    {"err_no_pkg_local_src", "No se encontró el paquete en el origen de paquetes local."},
    {"err_timezone_not_configured",
     "La zona horaria no está configurada en su sistema. Configure la zona horaria y vuelva a ejecutar Velmo "
     "Installer."},
    {"err_util_exec", "Se produjo un error durante la ejecución de la utilidad %s."},
    {"err_component_not_resolved", "Se produjo un error interno en Velmo Installer, Component, línea 47."},
    // Values of component settings.
    {"err_not_float_number", "El valor indicado no es un número. Solo puede usar dígitos y un separador decimal."},
    {"err_not_email", "Indique una dirección de correo electrónico válida, por ejemplo, admin@example.com"},
    {"err_not_domain", "Indique un nombre de dominio válido, por ejemplo, example.com"},
    {"err_not_hostname", "Indique un nombre de host válido, por ejemplo, host.example.com"},
    {"err_not_url", "Indique una URL con el formato protocol://path"},
    {"err_passwds_missmatch", "Las contraseñas indicadas no coinciden"},
    {"err_passwd_empty", "La contraseña no puede estar vacía."},
    {"err_file_create", "No se puede crear el archivo %s"},
    {"err_ssl_strong_recomended",
     "Advertencia: le recomendamos conectarse al asistente de instalación web mediante\n"
     "una conexión segura para evitar que se intercepte su contraseña de administrador.\n"
     "Para ello, ejecute installer_file_name --web-interface --ssl-cert\n"
     "/root/my_server_cert.pem, donde /root/my_server_cert.pem es la ruta al\n"
     "certificado SSL que desea usar para proteger las conexiones\n"
     "con Velmo. Puede ser un certificado SSL válido adquirido a una autoridad\n"
     "de certificación o un certificado SSL autofirmado.\n"
     "Si entiende los riesgos de seguridad y decide no proteger su conexión,\n"
     "ejecute el comando:\n"
     "installer_file_name --web-interface --without-ssl\n"},
    {"err_param_invalid", "No se puede aplicar el ajuste '%s' debido a un valor incorrecto ('%s')"},
    {"err_opt_setting_required",
     "El ajuste '%1%' (%2%) del producto '%3%' necesita un valor. Indíquelo con %4% %1%=<valor>."},
    {"param_path_not_valid", "La ruta indicada no es válida."},
    {"param_path_not_full", "La ruta indicada no es completa. Indique una ruta completa."},
    {"param_path_not_directory", "La ruta indicada no es un directorio."},
    {"param_path_contains_invalid_characters",
     "La ruta indicada contiene caracteres no admitidos. Solo se admiten caracteres del alfabeto latino."},
    {"param_path_not_exists", "La ruta indicada no existe."},
    {"param_password_too_short",
     "La contraseña indicada es demasiado corta. La contraseña debe tener al menos %s caracteres."},
    {"param_password_too_long",
     "La contraseña indicada es demasiado larga. La contraseña no debe tener más de %s caracteres."},
    {"param_password_contains_invalid_characters", "La contraseña indicada contiene símbolos no admitidos."},
    {"param_password_policy_not_valid", "La contraseña indicada no es válida."},
    {"param_password_policy_too_short",
     "La contraseña indicada no cumple los requisitos de la política de contraseñas porque es demasiado corta."},
    {"param_password_policy_too_long",
     "La contraseña indicada no cumple los requisitos de la política de contraseñas porque es demasiado larga."},
    {"param_password_policy_too_simple",
     "La contraseña indicada no cumple los requisitos de la política de contraseñas porque no es lo bastante "
     "compleja."},
    {"param_password_validation_failed", "No se pudo validar la contraseña indicada por un motivo desconocido."},
    {"param_integer_not_number", "Indique un número entero."},
    {"param_integer_range", "Indique un número entero entre %s y %s."},
    {"param_integer_min", "Indique un número entero no menor que %s."},
    {"param_integer_max", "Indique un número entero no mayor que %s."},
    {"param_float_range", "Indique un número entre %s y %s."},
    {"param_float_min", "Indique un número no menor que %s."},
    {"param_float_max", "Indique un número no mayor que %s."},
    {"param_string_too_short", "El valor es demasiado corto. Debe tener al menos %s caracteres."},
    {"param_string_too_long", "El valor es demasiado largo. No debe tener más de %s caracteres."},
    {"param_string_not_matching", "El valor contiene caracteres que aquí no se admiten."},
    {"param_bool_words", "Responda yes o no (también se admiten y, n, true y false)."},
    {"param_enum_choices", "Elija uno de estos valores: %s."},
    // Actions and examination.
    {"err_prep_actions_failed",
     "Se produjo un error al realizar las acciones PREP de la instalación (consulte el registro para obtener "
     "detalles). Se revirtió la instalación."},
    {"err_post_actions_failed",
     "Se produjo un error al realizar las acciones POST de la instalación (consulte el registro para obtener "
     "detalles)."},
    {"err_examine_launch_failed", "No se pudo iniciar el script de comprobación '%s'."},
    {"err_examine_stopped",
     "\n"
     " Resuelva todos los problemas encontrados y vuelva a ejecutar Velmo Installer."},
    // Installation mode, privileges, radio groups, retries and extension catalog.
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom no está permitido en el modo no interactivo. Para realizar una instalación "
     "personalizada, use la opción --install-component."},
    {"err_not_root", "Velmo Installer debe ejecutarse con privilegios de root."},
    {"err_radiogroup_multiselect",
     "Los componentes %s y %s pertenecen al mismo grupo de opciones y no se pueden seleccionar a la vez."},
    {"err_retry_arg", "Argumento incorrecto para la opción %s: debe ser un número entero positivo"},
    {"err_no_installed_product", "No hay productos instalados en el sistema. La instalación no continuará."},
    {"err_ext_catalog_feed_dwnld",
     "No se pudo descargar el feed del catálogo de extensiones desde la URL %s:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "No se pudo analizar el feed del catálogo de extensiones: %s."},
    {"err_ext_catalog_feed_parse_item", "No se pudo analizar un elemento del feed del catálogo de extensiones: %s."},
    {"err_ext_catalog_collect_packages", "No se pudieron reunir los paquetes del catálogo de extensiones: %s."},
    // Command line.
    {"err_cmd_upgrade_no_smth", "El comando 'upgrade' requiere que se indique explícitamente el lanzamiento. "},
    {"err_cmd_upgrade_no_product",
     "Empiece por añadir a la línea de comandos el ID del producto al que desea actualizar, tomado de la tabla "
     "anterior o de la salida del comando 'list'."},
    {"err_cmd_upgrade_no_release",
     "Asegúrese de que en la línea de comandos figuren el ID de producto y la versión de lanzamiento, o bien el ID "
     "de lanzamiento. Consulte los valores posibles en la tabla anterior o en la salida del comando 'list'."},
    {"err_opt_conflict", "Las opciones '--%s' y '--%s' no se pueden indicar juntas"},
    {"err_opt_requires", "La opción '--%s' requiere que se indique la opción '--%s'"},
    {"err_opt_list_requires_exact_release",
     "Las opciones --presets, --components y --options requieren que se indique un lanzamiento exacto, ya sea "
     "como ID de lanzamiento o como ID de producto y versión"},
    {"err_opt_version_requires_prod_id",
     "Debe indicarse un ID de producto junto con la versión '%s' para determinar un lanzamiento"},
    {"err_opt_no_rel_for_version_in_prod_id", "No se encuentra el lanzamiento con la versión '%s' en el producto '%s'"},
    {"err_opt_no_rel_id", "No se encuentra el lanzamiento con el ID '%s'"},
    {"err_opt_only_prod_id_selector", "Solo se permite el selector de ID de producto con el comando '%s'."},
    {"err_opt_no_installed_prods",
     "No hay productos instalados en el sistema. Use el comando 'install' para instalar un producto."},
    {"err_opt_panel_only_requires_velmo",
     "La opción --panel-only requiere que el selector de ID de producto sea '%s'; se indicó: '%s'"},
    {"err_opt_need_prod_id",
     "Indique el producto que desea cambiar añadiendo un selector de ID de producto a la línea de comandos. "
     "Actualmente están instalados los siguientes productos: %s."},
    {"err_opt_unknown_command",
     "Comando desconocido: %s\n"
     "Use el comando 'help' sin argumentos para obtener la lista de comandos disponibles."},
    {"err_opt_parse_add",
     "Ejecute Velmo Installer con las opciones 'help %s -v' para obtener detalles sobre las opciones disponibles "
     "con este comando."},
    {"err_opt_selector_no_match",
     "El selector '%s' no coincide con ningún ID de producto, ID de lanzamiento, nivel de lanzamiento ni versión "
     "de lanzamiento. "},
    {"err_opt_selector_ambigous", "El selector '%s' es ambiguo. "},
    {"err_opt_selector_use_list", "Use el comando 'list' o 'list-all' para listar los elementos conocidos."},
    {"err_opt_selector_multiple_prod_ids", "No se pueden seleccionar varios productos a la vez: %s. "},
    {"err_opt_selector_multiple_rel_ids", "No se pueden seleccionar varios ID de lanzamiento a la vez: %s. "},
    {"err_opt_selector_multiple_versions", "No se pueden seleccionar varias versiones a la vez: %s. "},
    {"err_opt_selector_rel_id_and_version",
     "No se pueden seleccionar a la vez el ID de lanzamiento '%s' y la versión '%s'. "},
    {"err_opt_selector_only_one", "Indique solo uno de ellos en la línea de comandos."},
    {"err_opt_show_options_wo_components", "La opción --show-options solo se usa con --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
     "Las opciones --reinstall-patch (o --repatch) y --skip-patch se excluyen mutuamente"},
    {"err_opt_int_uninst_wo_rm_everything", "La opción --interactive-uninstall solo se usa con --remove-everything"},
    {"err_prod_ver_already_installed",
     "La versión %s del producto '%s' ya está instalada. Use el comando 'update' para actualizarla o el comando "
     "'add' para instalar componentes adicionales."},
    // The installer's own checks.
    {"err_unsafe_file_name",
     "El nombre de archivo '%s' del origen de la instalación lleva fuera del directorio de destino."},
    {"err_ext_install_failed", "No se pudieron instalar o actualizar los paquetes de extensiones:"},
};
}  // namespace

// Passes the whole table to fill_from_table together with the caller's catalog. The table sits in
// an unnamed namespace, so other source files cannot name it and reach its rows through this
// function. No count is passed and the table has no closing marker row, so the length can come
// only from the array type; passing a plain pointer instead would lose it. The compiler sizes the
// array from its initializer, so a new message needs just a new row above, with no change here.
void fill_catalog_es_errors(catalog_t& catalog) { fill_from_table(catalog, table); }
