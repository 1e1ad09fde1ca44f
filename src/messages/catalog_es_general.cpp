// Spanish general catalog: display name, command-line help, progress, status, wizard and notice texts.
#include "messages/Messages.h"

namespace {
// Each row pairs a message key with its Spanish text. Keys are identifiers, so odd spellings such
// as "installling_pkgs" must stay. Adjacent literals join into one text until the closing brace.
// Placeholders belong to the message: %s and %.2f are matched by position, so their order must
// hold, as in err_pkg_downgrade with package, older version, installed version. Numbered marks
// like %1% may move, and restore_left_undone uses %2% before %1%. Leading and trailing blanks
// count where a text is a fragment: "La versión del producto " and " está instalada." enclose a
// value. With 2 and 5, download_retry_progress reads " (reintento 2 de 5)".
const CatalogEntry table[] = {
    // The program's display name.
    {"Setwright", "Velmo Installer"},
    // Help blocks of the option interface: options at 4 blanks, descriptions from column 26, as in English.
    {"usage_header",
     "Uso: installer [OPTIONS]\n"
     "\n"
     "Ejecute Velmo Installer sin opciones para iniciarlo como asistente interactivo.\n"
     "\n"},
    {"usage_download",
     " Opciones de descarga:\n"
     "    --source <URL o ruta absoluta>\n"
     "                         Origen de la instalación: la URL de un servidor espejo\n"
     "                         o la ruta absoluta a un directorio que contiene el\n"
     "                         archivo products.inf3 de nivel superior.\n"
     "                         Valores de ejemplo:\n"
     "                           http://autoinstall.quorvatel.com/\n"
     "                           /root/quorvatel/\n"
     "                           http://autoinstall-win.quorvatel.com/\n"
     "                           C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>       Directorio donde se guardan los archivos descargados.\n"
     "                         Valor de ejemplo:\n"
     "                           /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <número>\n"
     "                         Número máximo de reintentos de una descarga fallida.\n"
     "\n"},
    {"usage_proxy",
     " Opciones del servidor proxy:\n"
     "    --proxy-host <host>  Nombre de dominio o dirección IP del servidor proxy\n"
     "                         HTTP(S).\n"
     "\n"
     "    --proxy-port <port>  Número de puerto del servidor proxy.\n"
     "\n"
     "    --proxy-user <user>  Nombre de usuario para autenticarse en el servidor proxy.\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Contraseña para autenticarse en el servidor proxy.\n"
     "\n"},
    {"usage_selectors",
     " Opciones para seleccionar un producto y su versión:\n"
     "    --select-product-id <ID de producto>\n"
     "                         Selecciona el producto por su ID. Las opciones que le\n"
     "                         siguen se aplican a este producto: --select-release-id,\n"
     "                         --installation-type, --install-component,\n"
     "                         --remove-component y --upgrade-installed-components.\n"
     "\n"
     "    --select-release-id <ID de lanzamiento>\n"
     "                         Selecciona el lanzamiento del producto por su ID. Use\n"
     "                         --show-releases para ver los ID de los lanzamientos.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Selecciona el último lanzamiento disponible del producto.\n"
     "\n"
     "    --select-release-current\n"
     "                         Selecciona el lanzamiento instalado del producto.\n"
     "\n"
     "    --tier <tiers>       Considera solo los lanzamientos de los niveles indicados,\n"
     "                         separados por comas.\n"
     "                         Ejemplo:\n"
     "                           --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Considera los lanzamientos de todos los niveles. Sin esta\n"
     "                         opción ni --tier, solo se consideran los lanzamientos\n"
     "                         de los niveles stable,release,current.\n"
     "\n"},
    {"usage_install",
     " Opciones de instalación del producto y sus componentes:\n"
     "    --installation-type <nombre del tipo>\n"
     "                         Instala el producto seleccionado con el tipo de\n"
     "                         instalación indicado, un conjunto predefinido de\n"
     "                         componentes. Use --show-installation-types para ver\n"
     "                         los tipos de instalación de un lanzamiento.\n"
     "                         Ejemplos:\n"
     "                         1) Instalar el conjunto Typical de Velmo 12.5.30:\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --installation-type Typical\n"
     "                         2) Instalar el conjunto Full del último lanzamiento:\n"
     "                           --select-product-id velmo --select-release-latest \\\n"
     "                           --installation-type Full\n"
     "\n"
     "    --install-component <ID de componente>\n"
     "                         Instala el componente indicado del producto\n"
     "                         seleccionado. Repita la opción para instalar varios\n"
     "                         componentes.\n"
     "                         Ejemplos:\n"
     "                         1) Instalar Velmo 12.5.30 (ejemplo abreviado):\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --install-component panel \\\n"
     "                           --install-component phpgroup \\\n"
     "                           --install-component web-hosting\n"
     "                         2) Añadir compatibilidad con Java al Velmo instalado:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "                         Establece un ajuste de un componente del producto\n"
     "                         seleccionado. Use --show-components con --show-options\n"
     "                         para ver los ajustes disponibles.\n"
     "\n"},
    {"usage_remove",
     " Opciones de eliminación del producto y sus componentes:\n"
     "    --remove-component <ID de componente>\n"
     "                         Elimina el componente indicado del producto\n"
     "                         seleccionado. Repita la opción para eliminar varios\n"
     "                         componentes.\n"
     "                         Ejemplos:\n"
     "                         1) Eliminar el componente de correo web Horde:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component horde\n"
     "                         2) Eliminar Java y el servidor de correo qmail:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything  Elimina el producto seleccionado con todos sus\n"
     "                         componentes.\n"
     "                         Ejemplo:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-everything\n"
     "\n"},
    {"usage_upgrade",
     " Opciones para actualizar un producto o cambiarlo de versión:\n"
     "    --upgrade-installed-components\n"
     "                         Actualiza los componentes instalados del producto\n"
     "                         seleccionado al lanzamiento seleccionado.\n"
     "                         Ejemplos:\n"
     "                         1) Instalar las últimas actualizaciones de Velmo:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components\n"
     "                         2) Actualizar Velmo al último lanzamiento disponible:\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-latest \\\n"
     "                           --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch    Vuelve a instalar el último parche del lanzamiento\n"
     "                         seleccionado, aunque ya esté instalado.\n"
     "                         Ejemplo:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_no_warn",
     " Opciones para suprimir advertencias:\n"
     "    --no-space-check     No comprobar si hay suficiente espacio libre en disco.\n"
     "\n"
     "    --skip-components-check\n"
     "                         No ejecutar los scripts que comprueban el entorno y el\n"
     "                         estado del producto antes de la instalación.\n"
     "\n"},
    {"usage_list",
     " Opciones para listar lo disponible en el origen de la instalación:\n"
     "    --show-releases      Muestra los últimos lanzamientos de los productos que\n"
     "                         se pueden instalar o actualizar en este servidor.\n"
     "\n"
     "    --show-all-releases  Muestra todos los productos y sus lanzamientos\n"
     "                         disponibles en el origen de la instalación.\n"
     "\n"
     "    --show-os-list       Muestra los sistemas operativos compatibles con el\n"
     "                         lanzamiento seleccionado.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Muestra los tipos de instalación del lanzamiento\n"
     "                         seleccionado.\n"
     "\n"
     "    --show-components    Muestra los componentes del lanzamiento seleccionado y\n"
     "                         su estado de instalación. Use los ID de los componentes\n"
     "                         con --install-component y --remove-component.\n"
     "\n"
     "    --show-options       Muestra también los ajustes de cada componente. Úselo\n"
     "                         junto con --show-components.\n"
     "\n"
     "    --show-packages      Muestra los paquetes que se instalarían, actualizarían\n"
     "                         o eliminarían, marcados con [I], [U] y [R]\n"
     "                         respectivamente, sin cambiar nada.\n"
     "\n"},
    {"usage_automation",
     " Opciones de interacción con otro software y de actualización automática:\n"
     "    --enable-xml-output  Imprime los resultados y el estado como documento XML.\n"
     "\n"
     "    --query-status       Indica si se está ejecutando otro proceso de Velmo\n"
     "                         Installer y qué fase ha alcanzado.\n"
     "\n"
     "    --check-updates      Comprueba si hay actualizaciones disponibles de los\n"
     "                         productos instalados.\n"
     "                         Ejemplo:\n"
     "                           --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon          No continuar en segundo plano cuando una instalación\n"
     "                         se ejecuta con --enable-xml-output.\n"
     "\n"},
    {"usage_web",
     " Opciones de la interfaz web:\n"
     "    --web-interface      Inicia la interfaz web de Velmo Installer. Al iniciarse\n"
     "                         se muestra la dirección que debe abrir en el navegador.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Usa para la interfaz web el certificado y la clave\n"
     "                         privada del archivo PEM indicado.\n"
     "\n"
     "    --without-ssl        Sirve la interfaz web por HTTP simple en lugar de\n"
     "                         HTTPS.\n"
     "\n"},
    {"usage_override",
     " Opciones para sustituir el entorno del sistema operativo detectado:\n"
     "    --override-os-name <arg>\n"
     "                         Usa el nombre de sistema operativo indicado en lugar\n"
     "                         del detectado.\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Usa el fabricante de sistema operativo indicado en\n"
     "                         lugar del detectado.\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Usa la versión de sistema operativo indicada en lugar\n"
     "                         de la detectada.\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Usa la arquitectura indicada en lugar de la detectada.\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Usa el entorno indicado en lugar del detectado.\n"
     "                         Valores posibles: 'dedicated', 'kx'.\n"
     "\n"},
    {"usage_console",
     " Opciones de la interfaz de consola interactiva:\n"
     "    --no-clear           No borrar la pantalla al pasar de una página del\n"
     "                         asistente a otra.\n"
     "\n"},
    {"usage_feedback",
     " Opciones de envío de comentarios:\n"
     "    --enable-feedback    Envía información sobre problemas de instalación y de\n"
     "                         actualización para ayudar a Velmo a mejorar sus\n"
     "                         productos.\n"
     "\n"
     "    --disable-feedback   No enviar información sobre problemas de instalación y\n"
     "                         de actualización.\n"
     "\n"},
    {"usage_logging",
     " Opciones de registro:\n"
     "    --notify-email <email>\n"
     "                         Envía un informe a la dirección de correo electrónico\n"
     "                         indicada cuando Velmo Installer termina.\n"
     "\n"
     "    --truncate-log       Vacía el archivo de registro cada vez que se inicia\n"
     "                         Velmo Installer.\n"
     "\n"
     "    --separate-log       Escribe un archivo de registro nuevo cada vez que se\n"
     "                         inicia Velmo Installer.\n"
     "\n"
     "    --debug              Escribe información de depuración detallada en el\n"
     "                         archivo de registro.\n"
     "\n"},
    {"usage_help",
     " Opciones para obtener información sobre Velmo Installer:\n"
     "    --version            Muestra la versión de Velmo Installer.\n"
     "\n"
     "    --usage,\n"
     "    --help,\n"
     "    --help-options       Muestra esta página de ayuda.\n"
     "\n"},
    {"usage_obsolete",
     " Opciones obsoletas:\n"
     "    --disable-velmo-sys-updates\n"
     "                         No usar las actualizaciones de paquetes del sistema\n"
     "                         operativo que proporciona Velmo.\n"
     "\n"
     "    --install-everything\n"
     "                         Instala todos los componentes del producto\n"
     "                         seleccionado. Le recomendamos usar en su lugar\n"
     "                         '--installation-type Full', si el producto tiene el\n"
     "                         tipo de instalación 'Full'.\n"
     "\n"
     "    --mirror-os <id>     Descarga las compilaciones del lanzamiento seleccionado\n"
     "                         para el sistema operativo indicado a fin de montar un\n"
     "                         servidor espejo. Le recomendamos usar en su lugar\n"
     "                         Velmo Mirror Setup Tool:\n"
     "                         https://kb.quorvatel.com/115000452 .\n"
     "\n"
     "    --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Añade un origen de paquetes. Tipos de origen:\n"
     "                         repodata, directory. Se prefiere el origen con mayor\n"
     "                         prioridad. La contraseña se lee de la variable de\n"
     "                         entorno indicada.\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Muestra los tipos de orígenes de paquetes adicionales.\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Muestra los orígenes de paquetes adicionales\n"
     "                         configurados.\n"
     "\n"
     "    --disable-major-updates\n"
     "                         No instalar actualizaciones principales en el modo por\n"
     "                         lotes.\n"
     "\n"
     "    --allow-kernel-install\n"
     "                         Permite instalar un nuevo kernel del sistema.\n"
     "\n"
     "    --install-system-only\n"
     "                         Instala solo los paquetes del sistema que necesita el\n"
     "                         producto.\n"
     "\n"},
    {"usage_end",
     "Consulte 'installer help' para obtener información sobre la interfaz de comandos.\n"
     "Si este comando falla, descargue la última versión de Velmo Installer de\n"
     "https://www.quorvatel.com/velmo/installer/ .\n"},
    // Help texts of the command interface; %1% to %3% take the example product id, version and release id.
    {"usage_commands",
     "Uso: installer COMMAND [OPTIONS]\n"
     "\n"
     "Instale, actualice o cambie de versión Velmo.\n"
     "Si no se indica ningún comando, Velmo Installer se inicia en modo interactivo.\n"
     "\n"
     "Comandos:\n"
     "    list      Mostrar productos, lanzamientos, componentes o preajustes disponibles\n"
     "    list-all  Mostrar todos los productos y lanzamientos\n"
     "    install   Instalar un producto\n"
     "    update    Actualizar un producto instalado\n"
     "    add       Añadir componentes a un producto instalado\n"
     "    remove    Eliminar componentes de un producto instalado\n"
     "    upgrade   Actualizar un producto instalado a una versión superior\n"
     "    version   Mostrar información de la versión de Velmo Installer\n"
     "    help      Mostrar la ayuda de un comando o listar todos los comandos\n"
     "\n"
     "Consulte 'installer help COMMAND' para obtener más información sobre un comando.\n"
     "Consulte 'installer --help-options' para la interfaz ampliada basada en opciones.\n"},
    {"usage_cmd_prefix", "Uso: installer "},
    {"usage_cmd_version", "Mostrar información de la versión de Velmo Installer."},
    {"usage_cmd_help", "Mostrar la ayuda de un comando o listar todos los comandos."},
    {"usage_cmd_list_all", "Listar todos los productos y lanzamientos disponibles en el origen de la instalación."},
    {"usage_cmd_list",
     "Listar lo disponible para el sistema operativo actual: productos, lanzamientos, componentes o preajustes."},
    {"usage_cmd_list_tail",
     "Ejemplos:\n"
     "  Listar los productos disponibles:\n"
     "    list\n"
     "  Listar los últimos lanzamientos de Velmo con los niveles predeterminados:\n"
     "    list %1%\n"
     "  Listar todos los lanzamientos disponibles de Velmo:\n"
     "    list %1% all\n"
     "  Listar el último lanzamiento preliminar de Velmo (nivel 'testing'):\n"
     "    list %1% testing\n"
     "  Listar los componentes de Velmo %2% (por ID de producto y versión):\n"
     "    list %1% %2%\n"
     "  Listar los preajustes de instalación de Velmo %2% (por ID de lanzamiento):\n"
     "    list %3% --presets\n"},
    {"usage_cmd_install", "Instalar un producto con un conjunto determinado de componentes."},
    {"usage_cmd_install_tail",
     "Ejemplos:\n"
     "  Instalar el conjunto recomendado de componentes del último lanzamiento\n"
     "  de Velmo de disponibilidad general:\n"
     "    install\n"
     "  Instalar el último lanzamiento preliminar disponible de Velmo:\n"
     "    install testing\n"
     "  Instalar Velmo %2% (seleccionado por versión):\n"
     "    install %1% %2%\n"
     "  Instalar el conjunto completo de componentes de Velmo sin Java ni el correo\n"
     "  web Horde (lanzamiento seleccionado por ID):\n"
     "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Actualizar un producto instalado a una versión superior."},
    {"usage_cmd_upgrade_tail",
     "Ejemplos:\n"
     "  Actualizar a Velmo %2% (seleccionado por ID de producto y versión):\n"
     "    upgrade %1% %2%\n"
     "  Actualizar a Velmo %2% (seleccionado por ID de lanzamiento):\n"
     "    upgrade %3%\n"
     "  Actualizar al último lanzamiento estable disponible de Velmo:\n"
     "    upgrade %1% stable\n"},
    {"usage_cmd_update", "Actualizar un producto instalado y aplicar la última versión del parche."},
    {"usage_cmd_update_tail",
     "Ejemplos:\n"
     "  Instalar las últimas actualizaciones de todos los productos instalados:\n"
     "    update\n"
     "  Actualizar la instalación de Velmo y aplicar la última versión del parche:\n"
     "    update %1%\n"
     "  Actualizar Velmo y volver a instalar la última versión del parche:\n"
     "    update %1% --repatch\n"
     "  Instalar solo las actualizaciones de Velmo, sin actualizar otros servicios\n"
     "  gestionados por Velmo si es posible (solo para el producto '%1%'):\n"
     "    update --panel-only\n"},
    {"usage_cmd_add", "Añadir componentes a un producto instalado."},
    {"usage_cmd_remove", "Eliminar componentes de un producto instalado."},
    {"usage_cmd_add_remove_tail", "Debe indicar PRODUCT, salvo que solo haya un producto instalado.\n"},
    {"usage_selector",
     "Cada SELECTOR es uno de los siguientes:\n"
     "  ID de producto,         p. ej. '%1%'\n"
     "  nivel de lanzamiento,   p. ej. 'stable' o 'all' para no filtrar por nivel\n"
     "  versión de lanzamiento, p. ej. '%2%'\n"
     "  ID de lanzamiento,      p. ej. '%3%'\n"
     "\n"
     "Use el comando 'list' para comprobar qué selectores son válidos.\n"},
    {"usage_components",
     "Las opciones que aceptan COMPONENTS admiten varios valores.\n"
     "Todos los ejemplos siguientes son válidos:\n"
     "  --components postfix --components dovecot\n"
     "  --components postfix dovecot\n"
     "  --components postfix,dovecot\n"},
    {"usage_product",
     "PRODUCT es un selector de ID de producto, p. ej. '%1%'.\n"
     "Use el comando 'list' para comprobar qué ID de producto son válidos.\n"},
    {"usage_verbose",
     "Para ver la lista completa de opciones disponibles, añada '--verbose' o '-v' a la línea de comandos."},
    // Headings of the option groups in command help.
    {"usage_hdr_command_opts", "Opciones del comando"},
    {"usage_hdr_general_opts", "Opciones generales"},
    {"usage_hdr_download_opts", "Opciones de descarga"},
    {"usage_hdr_proxy_opts", "Opciones de proxy"},
    {"usage_hdr_patch_opts", "Opciones de parches"},
    {"usage_hdr_skip_opts", "Opciones para desactivar partes del proceso"},
    {"usage_hdr_env_opts", "Opciones para sustituir el entorno del sistema operativo detectado"},
    // Option descriptions in command help.
    {"usage_opt_source",
     "Origen de la instalación: la URL de un servidor espejo o la ruta absoluta a un directorio que contiene el "
     "archivo products.inf3 de nivel superior"},
    {"usage_opt_target", "Directorio para los archivos descargados temporales"},
    {"usage_opt_tries", "Número máximo de reintentos de las descargas"},
    {"usage_opt_ext", "URL del punto de acceso del catálogo de extensiones de Velmo"},
    {"usage_opt_proxy_host", "Nombre de dominio o dirección IP del servidor proxy HTTP(S)"},
    {"usage_opt_proxy_port", "Número de puerto del servidor proxy"},
    {"usage_opt_proxy_user", "Nombre de usuario del servidor proxy"},
    {"usage_opt_proxy_pass", "Contraseña del usuario del servidor proxy"},
    {"usage_opt_repatch", "Forzar que se vuelva a aplicar la última versión del parche"},
    {"usage_opt_skip_patch", "No aplicar el parche"},
    {"usage_opt_skip_examine", "No ejecutar los scripts de validación del entorno y del estado del producto"},
    {"usage_opt_skip_gpg", "No verificar las firmas GPG de los paquetes"},
    {"usage_opt_skip_cleanup", "No limpiar los repositorios de paquetes al salir"},
    {"usage_opt_no_self_upgrade", "No permitir que Velmo Installer se actualice ni se degrade a sí mismo"},
    {"usage_opt_help", "Mostrar este mensaje de ayuda"},
    {"usage_opt_xml",
     "Formatear la salida como XML. En este modo el código de salida es siempre cero y todos los errores se "
     "notifican en el XML"},
    {"usage_opt_debug", "Registrar con el máximo detalle en el archivo de registro"},
    {"usage_opt_truncate_log", "Vaciar el archivo de registro cada vez que se inicia Velmo Installer"},
    {"usage_opt_separate_log", "Usar un archivo de registro nuevo cada vez que se inicia Velmo Installer"},
    {"usage_opt_email", "Dirección de correo electrónico a la que se envía el informe cuando termina Velmo Installer"},
    {"usage_opt_verbose", "Mostrar un mensaje de ayuda más detallado"},
    {"usage_opt_completion",
     "Imprimir una lista de opciones legible por máquina en lugar del mensaje de ayuda de un comando"},
    {"usage_opt_override_os_name", "Sustituir el nombre del sistema operativo detectado"},
    {"usage_opt_override_os_vendor", "Sustituir el fabricante del sistema operativo detectado"},
    {"usage_opt_override_os_version", "Sustituir la versión del sistema operativo detectada"},
    {"usage_opt_override_os_arch", "Sustituir la arquitectura del sistema operativo detectada"},
    {"usage_opt_override_env", "Sustituir el entorno detectado (valores posibles: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Mostrar los nombres de los preajustes de instalación disponibles"},
    {"usage_opt_list_components", "Mostrar los componentes disponibles y su estado de instalación"},
    {"usage_opt_list_options", "Mostrar los ajustes de instalación disponibles de cada componente"},
    {"usage_opt_dry_run",
     "No realizar la operación. En su lugar, mostrar los paquetes que se instalarán, actualizarán o eliminarán, "
     "marcados con [I], [U] y [R] respectivamente"},
    {"usage_opt_install_preset",
     "Instalar un conjunto predefinido de componentes. Use el comando 'list' con la opción '--presets' para "
     "comprobar los preajustes disponibles"},
    {"usage_opt_install_with", "Añadir componentes al preajuste seleccionado"},
    {"usage_opt_install_without", "Quitar componentes del preajuste seleccionado"},
    {"usage_opt_install_components", "Instalar los componentes indicados"},
    {"usage_opt_install_options",
     "Cambiar los ajustes de los componentes del producto. Use el comando 'list' con la opción '--options' para "
     "comprobar los ajustes disponibles"},
    {"usage_opt_update_panel_only",
     "Actualizar solo los paquetes de Velmo, sin actualizar servicios de terceros si es posible"},
    {"usage_opt_addremove_components", "Añadir o eliminar los componentes indicados"},
    // Download and patching progress.
    {"download_file", "Descargando el archivo "},
    {"download_total_progress", "(%s de %s) "},
    {"download_retry_progress", " (reintento %s de %s)"},
    {"download_completed", "completado."},
    {"download_done", "ha terminado."},
    {"download_retry", "%s. Se reintentará dentro de %s segundo(s)..."},
    {"download_all_done", "Se descargaron todos los archivos."},
    {"mu_patching_file", "Parcheando archivo "},
    {"mu_executing", "Ejecutando     "},
    {"mu_total_progress", "(%s de %s) "},
    {"mu_all_done", "Se aplicaron todos los parches."},
    // Progress stages.
    {"progress_stage_init", "Velmo Installer se ha iniciado"},
    {"progress_stage_prep", "Preparando el sistema"},
    {"progress_stage_resolv", "Resolviendo las dependencias de paquetes"},
    {"progress_stage_download", "Descargando los paquetes"},
    // Steps of the installation process.
    {"process_update_yum", "Intentando actualizar la utilidad Yum..."},
    {"process_clean_space", "Limpiando los archivos temporales..."},
    {"process_install_patches", "Instalando los parches..."},
    {"process_patches_installed", "Los parches se instalaron correctamente."},
    {"process_done", "Hecho."},
    {"process_failed", "Falló."},
    {"process_collecting_error_details", "Recopilando los detalles del error en el archivo de registro..."},
    {"dpkg_register_new_arch", "Registrando la compatibilidad con la arquitectura %s"},
    {"process_apt_get_update", "Sincronizando los archivos de índice de paquetes APT de Debian..."},
    {"process_configure_zypper_sources", "Configurando los orígenes de paquetes de zypper..."},
    {"process_restore_zypper_sources", "Restaurando los orígenes de paquetes de zypper..."},
    // Questions, examination and checks.
    {"question_continue", "¿Desea continuar?"},
    {"examine_presetup", "Comprobación de los componentes antes de la actualización"},
    {"examine_postsetup", "Comprobación de los componentes después de la actualización"},
    {"examine_perform", "Iniciando los comprobadores de componentes..."},
    {"examine_unpassed", "La validación de los componentes detectó al menos un problema importante:"},
    {"examine_skip_yesno",
     "Continuar con la instalación o la actualización sin resolver los problemas\n"
     "encontrados puede dañar sus datos.\n"},
    {"check_system_packages", "Comprobando los paquetes instalados... "},
    {"read_system_packages", "Obteniendo información sobre los paquetes instalados... "},
    {"hostname_check_failed",
     "El nombre de host debe resolverse a la dirección IP correcta de su servidor, salvo que use traducción de "
     "direcciones de red (NAT).\n"
     "\n"
     "Salga de Velmo Installer, corrija el problema de resolución del nombre de host\n"
     "y vuelva a intentar la instalación.\n"
     "Puede omitir la comprobación del nombre de host y continuar la instalación; sin embargo,\n"
     "en ese caso el instalador no puede garantizar que la instalación se realice correctamente.\n"},
    // Status texts.
    {"status_not_locked", "Velmo Installer no se está ejecutando."},
    {"status_locked_by_another", "Otro proceso de actualización ha bloqueado la operación de actualización."},
    {"status_daemon_launched", "Se ha iniciado el demonio de Velmo Installer."},
    {"status_server_left_running", "El servidor de estado (proceso %1%) permanece para responder a las consultas de progreso en el puerto 10108 (installer --query-status). Termina por sí solo como máximo %2% minutos después del inicio de esta ejecución, o en cuanto una consulta haya leído que la ejecución terminó."},
    {"status_busy", "Ya se está ejecutando otra instancia de Velmo Installer."},
    {"status_daemon_launch_error",
     "No se puede iniciar el servidor web. Consulte la causa en el registro de Velmo Installer."},
    // Error report.
    {"error_sys_stable", "No se instalaron todos los paquetes."},
    {"error_sys_unsure",
     "¡Advertencia! No se instalaron todos los paquetes.\n"
     "Compruebe si los servicios de su sistema funcionan."},
    {"error_sys_broken", "¡Atención! Es posible que su software no funcione."},
    {"error_rep_none", ""},
    {"error_rep_again", "Vuelva a intentar instalar los paquetes más tarde."},
    {"error_supp_none", "Resuelva este problema y vuelva a intentar instalar los paquetes."},
    {"error_supp_maybe",
     "Resuelva este problema y vuelva a intentar instalar los paquetes.\n"
     "Si no puede resolverlo por su cuenta, póngase en contacto con el soporte técnico del producto."},
    {"error_supp_need", "Póngase en contacto con el soporte técnico del producto."},
    {"error_supp_contacts",
     "Puede ponerse en contacto con el soporte técnico de las siguientes formas:\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Envíe una solicitud mediante el formulario en línea de\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Envíe un mensaje de correo electrónico a\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Llame al \n"
     "    %s\n"
     "\n"},
    // Prompts, list results and kernel notices.
    {"wizard_current_settings", "Ajustes actuales:"},
    {"wizard_no_item_num", "No hay ningún elemento con este número en la lista."},
    {"wizard_no_such_file", "El archivo indicado no existe."},
    {"yesno_retry", "Escriba Y para sí o N para no"},
    {"message_press_enter", "(pulse Intro para continuar)"},
    {"message_enter_url", "Introduzca la URL: "},
    {"releases_reporter_no_updates",
     "No hay actualizaciones. Tiene las versiones más recientes de los componentes instalados."},
    {"releases_reporter_list_empty", "No hay versiones del producto adecuadas."},
    {"components_allready_installed",
     "Ya tiene instalada la última versión de los productos y todos los componentes\n"
     "seleccionados. La instalación no continuará."},
    {"kernel_in_install_list", "Es necesario instalar el nuevo kernel.\n"},
    {"kernel_update_question",
     "¿Desea instalar el nuevo kernel del sistema?\n"
     "Deberá reiniciar el sistema después de instalar el nuevo kernel."},
    {"system_native_pkg_managers_disabled",
     "Los gestores de paquetes propios del sistema (como yum y zypper) no son\n"
     "compatibles con el producto que se está instalando.\n"},
    // Wizard legend and prompts.
    {"wizard_legend_header", "Acciones disponibles:"},
    {"wizard_legend_f_forward", "(F) Avanzar"},
    {"wizard_legend_b_back", "(B) Retroceder"},
    {"wizard_legend_q_quit", "(Q) Cancelar la instalación"},
    {"wizard_legend_s_advanced_settings", "(S) Mostrar los ajustes avanzados"},
    {"wizard_legend_a_select_all", "(A) Seleccionar todo"},
    {"wizard_legend_d_deselect_all", "(D) Deseleccionar todo"},
    {"wizard_legend_f_forward_specify_params", "(F) Avanzar e indicar los parámetros de todos los componentes"},
    {"wizard_legend_f_forward_skip_params", "(F) Avanzar sin indicar parámetros"},
    {"wizard_legend_u_specify_undefined_params", "(U) Avanzar e indicar solo los parámetros no definidos"},
    {"wizard_legend_r_redefine_params_all", "(R) Redefinir los parámetros de todos los componentes"},
    {"wizard_legend_r_redefine_params_one", "(R) Redefinir los valores que acaba de introducir"},
    {"wizard_legend_s_show_packages", "(S) Mostrar la lista de paquetes"},
    {"wizard_prompt_action", "Seleccione una acción"},
    {"wizard_prompt_action_retry", "Escriba uno de los caracteres de la leyenda anterior"},
    {"wizard_prompt_action_or_number", "Seleccione una acción o un número"},
    {"wizard_prompt_action_or_number_retry", "Escriba un número o el carácter de una acción de la leyenda anterior"},
    {"wizard_prompt_number", "Seleccione un número"},
    {"wizard_prompt_number_retry", "Escriba un número de la lista anterior para seleccionar un elemento"},
    // Pages of the text wizard.
    {"hello_page_hdr",
     "El asistente de instalación y actualización de Velmo le guiará durante\n"
     "el proceso de instalación o actualización."},
    {"hello_page_body",
     "------ IMPORTANTE ------\n"
     "\n"
     "* Las instalaciones nuevas de los productos deben realizarse solo en servidores limpios.\n"
     "\n"
     "* Antes de actualizar Velmo, asegúrese de hacer una copia de seguridad de sus datos.\n"
     "\n"
     "* Al usar este asistente, acepta los términos y condiciones descritos en\n"
     "  https://www.quorvatel.com/legal/velmo/ y los del Contrato de licencia de\n"
     "  usuario final de Velmo.\n"},
    {"source_product_source", " Instalar productos desde: "},
    {"source_target_dir", " Guardar los archivos descargados en: "},
    {"source_from_velmo", "servidor oficial de actualizaciones de Velmo"},
    {"source_from_network", "otro sitio de red"},
    {"source_from_local", "medio local"},
    {"proxy_no_proxy", " No usar proxy."},
    {"proxy_proxy_host", " Usar el proxy en (host:puerto) "},
    {"proxy_no_auth", " No usar autenticación en el proxy"},
    {"proxy_auth", " Autenticarse en el proxy como el usuario "},
    {"settings_download_retries", " Número máximo de reintentos durante la descarga: "},
    {"settings_page_hdr", "Ajustes avanzados"},
    {"settings_page_body",
     "Estos ajustes (ubicación de los paquetes de distribución del producto,\n"
     "almacenamiento de los archivos descargados, ajustes del proxy y de descarga)\n"
     "se pueden indicar mediante argumentos de la línea de comandos o en el archivo\n"
     "de configuración.\n"
     "\n"
     " Línea de comandos          | Archivo de configuración   | Resumen\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL or path>     | SOURCE = <URL or path>     | origen de instalación\n"
     " --target <dir>             | TARGET = <dir>             | directorio de descarga\n"
     " --proxy-host <host>        | PROXY_HOST = <host>        | dominio o IP del proxy\n"
     " --proxy-port <port>        | PROXY_PORT = <port>        | puerto del proxy\n"
     " --proxy-user <user>        | PROXY_USER = <user>        | usuario del proxy\n"
     " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | contraseña del proxy\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | reintentos máximos\n"
     "\n"
     "Para cambiar estos ajustes, salga del instalador y vuelva a iniciarlo con los\n"
     "ajustes nuevos. Para obtener detalles sobre las opciones de la línea de comandos,\n"
     "ejecute el instalador con la opción '--help-options'.\n"},
    {"settings_page_cfg", "Ubicación del archivo de configuración del instalador: "},
    {"question_show_settings",
     "Puede deberse a un problema con el origen de la instalación, con su conexión o con los ajustes del "
     "instalador.\n"
     "El instalador se cerrará debido a un error irrecuperable.\n"
     "¿Desea ver los ajustes actuales del instalador y cómo cambiarlos?"},
    {"releases_page_hdr", "Seleccione los productos que desea instalar y sus versiones"},
    {"releases_page_body", "Están disponibles las siguientes versiones del producto:"},
    {"releases_no_avail",
     "La instalación no continuará porque su sistema operativo\n"
     "\"%s\" no es compatible.\n"
     "\n"
     "Consulte las notas de la versión de Velmo para ver la lista completa\n"
     "de sistemas operativos compatibles.\n"},
    {"releases_no_selected", "No se seleccionó ninguna versión del producto."},
    {"releases_upgrade_request1", "La versión del producto "},
    {"releases_upgrade_request2",
     " está instalada.\n"
     "¿Desea actualizarla a una versión superior?"},
    {"insttypes_page_hdr", "Seleccione el tipo de instalación"},
    {"insttypes_page_hdr1", "Seleccione el tipo de instalación de %s"},
    {"insttypes_page_body", "Tipos de instalación del producto:"},
    {"freebsd_configurator_remove_packages", "Se eliminarán los siguientes paquetes para instalar los ports:"},
    {"components_page_hdr", "Lista de componentes principales"},
    {"components_page_hdr1", "Lista de componentes principales de "},
    {"components_page_body1", "Mostrar los componentes del producto:"},
    {"components_page_body2", "Seleccione los componentes de %s que desea instalar:"},
    {"components_page_body3", "Seleccione los componentes que desea instalar:"},
    {"components_page_num_selected", "%s de %s componentes seleccionados"},
    {"components_page_bottom_toggle_components", "Introduzca un número para activar o desactivar el componente."},
    {"components_page_bottom_toggle_groups",
     "Introduzca un número para activar o desactivar el componente o ver el grupo (marcado con <+>)."},
    {"components_toggle_also", "Para cambiar el estado de este componente también debe"},
    {"components_install_also", "instalar o actualizar los siguientes componentes: "},
    {"components_remove_also", "eliminar los siguientes componentes: "},
    {"components_unmark_also", "deseleccionar los siguientes componentes: "},
    {"components_install_remove_them", "¿Desea hacerlo?"},
    {"components_atleast_one", "Para continuar, debe seleccionar al menos un componente."},
    {"components_deny_implicit_remove",
     "Para eliminar este componente, primero debe eliminar los componentes que no se pueden eliminar "
     "implícitamente: "},
    {"need_also_message", "Los componentes seleccionados también necesitan paquetes de los siguientes componentes: \n"},
    {"need_also_remove_message", "Los cambios seleccionados también eliminan los siguientes componentes: \n"},
    {"options_page_hdr", "Indicación de los parámetros de los componentes"},
    {"options_page_body1", " componentes seleccionados para la instalación requieren que indique ciertos ajustes.\n"},
    {"options_page_body2", "Es necesario indicar los parámetros de %s componentes.\n"},
    {"options_page_body3", "Ahora debe definir cada parámetro que se le solicite.\n"},
    {"options_page_body4", "Ya se han definido los parámetros de todos los componentes.\n"},
    {"options_page_body5",
     "\n"
     "Componente '%s': se definieron todos los parámetros necesarios.\n"},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Componente: %s\n"
     "\n"},
    {"options_select_all_IPs", "Seleccionar todas las direcciones IP"},
    {"packages_page_hdr", "Preparación del sistema para la instalación del producto"},
    {"packages_page_body_install",
     "Hay %s paquetes necesarios para el correcto funcionamiento del producto\n"
     "que no se encontraron en su sistema.\n"},
    {"packages_page_body_upgrade",
     "Hay %s paquetes que deben actualizarse\n"
     "para instalar el producto.\n"},
    {"packages_page_body_remove", "Hay %s paquetes instalados que se eliminarán.\n"},
    {"packages_install_kernel", "Advertencia: es necesario instalar un nuevo kernel del sistema."},
    {"packages_no_reqpackages", "No se necesitan paquetes adicionales para instalar los componentes seleccionados."},
    {"diskspace_page_hdr", "Cálculo del espacio libre en disco"},
    {"diskspace_page_required_in_dirs", "Se necesita el siguiente espacio en disco en los directorios:\n"},
    {"diskspace_page_total_required", "Total necesario: %.2f Mb, disponible: %.2f Mb.\n"},
    {"diskspace_page_need_free", "Debe liberar %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Instalando los paquetes"},
    {"install_remove", "Eliminando el paquete "},
    {"install_install_package", "Instalando el paquete "},
    {"install_install_port", "Instalando el port "},
    {"install_upgrade_port", "Actualizando el port "},
    {"install_ok", "Los cambios se aplicaron correctamente."},
    {"install_error", "Se produjeron errores durante la instalación."},
    {"install_again",
     "Aviso: se publicó una nueva compilación del producto mientras Velmo Installer instalaba los paquetes.\n"
     "¿Desea instalarla?"},
    {"wizard_quit_nothing_installed", "No se ha instalado ni cambiado nada. El registro del instalador es %s"},
    // Installation notices and warnings.
    {"err_port_mtime", "No se puede obtener la hora de modificación de la colección de ports."},
    {"err_stat_file", "No se pudo obtener información sobre el archivo %s: %s"},
    {"err_get_free_space", "Advertencia: no se puede determinar el espacio libre en disco: "},
    {"err_send_mail",
     "Advertencia: no se pudo enviar el correo electrónico de notificación. Compruebe el comando mail."},
    {"err_rm_tmpdir", "Advertencia: no se pudo eliminar el directorio temporal [sp]. Elimínelo manualmente."},
    {"err_read_prodsinfo", "No se pudo leer la información del producto del archivo "},
    {"checking_comps_status", "Detectando los componentes instalados del producto."},
    {"err_set_proxyvar", "Advertencia: no se pudo establecer la variable de entorno http_proxy."},
    {"checking_deps", "Comprobando si las dependencias de los paquetes están resueltas."},
    {"installling_pkgs", "Instalando los paquetes"},
    {"searching_need_pkgs", "Determinando los paquetes que deben instalarse."},
    {"installing_pkglist", "Instalando los siguientes paquetes:"},
    {"err_no_librpm", "Error: no se pueden instalar paquetes RPM sin librpm."},
    {"err_comp_version", "Error: no se puede determinar la versión del componente."},
    {"err_apt_reference",
     "Advertencia: el archivo de configuración de Velmo Installer contiene una referencia\n"
     "incorrecta al repositorio de paquetes APT. Por tanto, este repositorio no se replicará."},
    {"warn_deprecated_option",
     "Advertencia: la opción '%s' de la línea de comandos o del archivo de configuración está obsoleta."},
    {"err_chk_md5", "No se pudo calcular la suma de comprobación del archivo "},
    {"new_build_avail", "Advertencia: hay una nueva compilación del producto disponible en el servidor."},
    {"read_dir_pkglist", "Leyendo una lista de paquetes del directorio "},
    {"read_dir_pkginfo", "Leyendo la información de los paquetes del directorio %s..."},
    {"err_no_pagers", "Advertencia: no se encuentra ni la utilidad 'less' ni la utilidad 'more'."},
    // Container product.
    {"kxagent_using", "Se detectaron contenedores Calderine. Intentando conectar con KXAgent..."},
    {"err_kxagent_connect_rsn", "Advertencia: no se pudo conectar con KXAgent: "},
    {"err_kxagent_connect", "Advertencia: no se puede conectar con KXAgent. No se usarán las plantillas QV."},
    {"kxagent_ready", "KXAgent está listo."},
    {"no_base_qv", "Advertencia: no se encontró en el nodo la plantilla QV del producto base."},
    {"std_tmpl_detected", "Advertencia: el contenedor usa una plantilla estándar. No se usarán las plantillas QV."},
    {"installing_using_qv", "Instalando los paquetes con plantillas QV..."},
    {"kxagent_succeed", "KXAgent completó la operación correctamente."},
    {"err_kxagent_resp", "Advertencia: KXAgent devolvió una respuesta inesperada."},
    {"reading_node_qvlist", "Leyendo la lista de plantillas QV instaladas en el nodo..."},
    {"err_read_node_qvlist", "Advertencia: no se puede leer la lista de plantillas QV instaladas en el nodo."},
    {"reading_vps_qvlist", "Leyendo la lista de plantillas QV usadas en el contenedor..."},
    {"qvlist_to_upgrade", "Se actualizarán las siguientes plantillas QV:"},
    {"qvlist_to_install", "Se instalarán las siguientes plantillas QV:"},
    {"kxagent_new_packages", "KXAgent instalará los siguientes paquetes nuevos:"},
    // Host-name check and dependency reports.
    {"ignored_hostname_chk",
     "Advertencia: la comprobación del nombre de host ha fallado.\n"
     "%s\n"
     "El nombre de host debe resolverse a la dirección IP correcta de su servidor, salvo\n"
     "cuando use traducción de direcciones de red (NAT).\n"
     "El instalador continuará la instalación sin comprobar el nombre de host;\n"
     "sin embargo, es posible que el producto no se instale correctamente.\n"},
    {"added_comps_by_deps",
     "Se instalarán los siguientes componentes porque los necesitan los componentes que ha seleccionado:"},
    {"removed_comps_by_deps",
     "Se eliminarán los siguientes componentes porque entran en conflicto con los componentes que ha seleccionado "
     "para instalar o necesitan los componentes que ha seleccionado para eliminar:"},
    {"err_dep_from_pkg_unresolved",
     "%s: no se encontró ninguna solución adecuada\n"
     "para la dependencia \"%s\".\n"},
    {"err_pkg_downgrade",
     "No se puede cambiar el paquete '%s' a la versión anterior %s:\n"
     "  actualmente está instalada la versión %s."},
    {"err_pkg_clash", "Los paquetes \"%s\" y \"%s\" no se pueden instalar a la vez"},
    {"err_pkg_fileconfl", "debido al conflicto con el archivo \"%s\""},
    {"err_pkg_depconfl", "porque \"%s\" entra en conflicto con \"%s\"."},
    {"pkg_select_reason", "Se eligió el paquete \"%s\" debido a las siguientes dependencias:"},
    {"pkg_select_depend", "    \"%s\" de \"%s\""},
    {"deps_report_head", "Lo siguiente podría causar el fallo de la instalación:"},
    {"deps_long_report",
     "También se encontraron otros problemas. Para obtener detalles,\n"
     "consulte el archivo de registro: %s.\n"},
    {"warn_apt_cdrom_in_source",
     "Advertencia: se detectaron orígenes de CD/DVD en la lista de orígenes de APT.\n"
     "Esto puede hacer que Velmo Installer se bloquee cuando APT intente instalar algo desde el CD/DVD."},
    // Other messages.
    {"select_item_number", "Para seleccionar un elemento, escriba su número: "},
    {"retype_password", "Vuelva a escribir la contraseña: "},
    {"user_canceled", "Interrumpido por el usuario"},
    {"package_tool_stop_deferred", "La herramienta de paquetes está instalando; se detendrá cuando haya terminado"},
    {"package_tool_still_running",
     "La herramienta de paquetes %1% (PID %2%) sigue en ejecución; se detendrá cuando haya terminado. Para terminarla "
     "ya (puede dañar el sistema de paquetes): kill -- -%3%"},
    {"pkg_system_repairing", "Una ejecución anterior dejó interrumpido el sistema de paquetes; se está reparando: %1%"},
    {"err_pkg_system_repair_failed",
     "El sistema de paquetes quedó interrumpido y no se pudo reparar. Ejecute este comando como root y vuelva a "
     "iniciar la instalación:\n%1%"},
    {"pkg_system_repair_pending",
     "Una ejecución anterior dejó interrumpido el sistema de paquetes. Ahora no se cambia nada; una instalación lo "
     "reparará primero: %1%"},
    {"pkg_system_repair_by_admin",
     "Una ejecución anterior dejó interrumpido el sistema de paquetes y una instalación no puede repararlo. Ahora no "
     "se cambia nada; ejecute este comando como root antes de instalar:\n%1%"},
    {"pkg_system_busy", "el sistema de paquetes está ocupado: proceso %1% (%2%)"},
    {"restore_left_undone",
     "No restaurado: un comando no terminó en %2% segundos y se detuvo (puede que otro proceso tenga la base de datos "
     "de paquetes). Ejecútelo usted cuando las herramientas de paquetes estén libres:\n%1%"},
    {"not_canceled_yet", "No se puede detener el proceso en segundo plano. La tarea está en curso."},
    {"goto_webinterface_url",
     "\n"
     "La interfaz web se ha iniciado.\n"
     "  Visite %s en su navegador.\n"
     "\n"},
    {"webinterface_exit_by_timeout", " Velmo Installer se cerró debido a un largo periodo de inactividad."},
    {"major_updates_skipped",
     "Las actualizaciones disponibles no se instalaron porque son actualizaciones\n"
     "principales y la opción aplicada actualmente prohíbe instalarlas en modo por lotes:\n"
     " --disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
     "Es posible que la función de replicación se elimine\n"
     "de futuras versiones de Velmo Installer.\n"
     "Visite https://kb.quorvatel.com/115000317 para saber cómo\n"
     "configurar servidores espejo con la utilidad rsync."},
    {"ask_customer_feedback",
     "¿Desea ayudar a Velmo a mejorar sus productos enviando información \n"
     "sobre los problemas ocurridos, incluidos los de instalación y actualización?"},
    {"press_enter_to_exit", "Pulse ENTER para salir ..."},
    {"confirm_uninstallation", "¿Seguro que desea eliminar %s?"},
    {"confirm_uninstallation_title", "Eliminación de %s"},
    {"cancel_uninstallation", "El usuario canceló la eliminación."},
    {"confirm_reinstallation_of_old_patch", "¿Desea volver a instalar un parche antiguo?"},
    {"warning_old_patch_is_not_reinstalled",
     "Advertencia: el parche disponible es más antiguo que el parche instalado,\n"
     "por lo que no se vuelve a instalar."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Puede usar '%s' para forzar la reinstalación de un parche antiguo."},
    {"upgrade_from_not_supported_versions",
     "Solo puede actualizar %s a %s o a una versión anterior. Si desea actualizar a la última versión, consulte el "
     "siguiente artículo: %s"},
    {"os_win2003_not_supported",
     "Velmo ya no es compatible con Windows Server 2003. Le recomendamos usar versiones más recientes del sistema "
     "operativo de acuerdo con nuestra política de ciclo de vida (https://kb.quorvatel.com/115000209)."},
    {"os_win2008_not_supported_product_installed",
     "Velmo ya no es compatible con Windows Server 2008. Le recomendamos usar versiones más recientes del sistema "
     "operativo de acuerdo con nuestra política de ciclo de vida (https://kb.quorvatel.com/115000209). Consulte la "
     "guía de migración (https://kb.quorvatel.com/115000284)."},
    {"os_win2008_not_supported_product_not_installed",
     "Velmo ya no es compatible con Windows Server 2008. Le recomendamos usar versiones más recientes del sistema "
     "operativo de acuerdo con nuestra política de ciclo de vida (https://kb.quorvatel.com/115000209)."},
    {"download_ext_catalog_feed", "Descargando el feed del catálogo de extensiones..."},
    {"comps_option_required", "(obligatorio)"},
    {"comps_option_limits", "Límites: %s."},
    {"comps_limit_length_range", "longitud de %s a %s"},
    {"comps_limit_length_min", "longitud mínima %s"},
    {"comps_limit_length_max", "longitud máxima %s"},
    {"comps_limit_range", "de %s a %s"},
    {"comps_limit_min", "como mínimo %s"},
    {"comps_limit_max", "como máximo %s"},
    {"comps_no_options", "Ninguno de los componentes tiene ajustes de instalación."},
};
}  // namespace

// Hands the whole table to fill_from_table together with the caller's catalog, which is taken by
// reference so that the entries land in the caller's object and nothing needs returning. The table
// sits in an unnamed namespace and cannot be named from another source file, which makes this
// function the way to reach these texts. No row count is passed and the table ends without a
// marker row, so a new message needs just another row above and no change here.
void fill_catalog_es_general(catalog_t& catalog) { fill_from_table(catalog, table); }
