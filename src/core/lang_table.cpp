// The text table: every text the system shows, 110 texts in 14 language columns. The build
// derives the language fonts' character sets from the string literals of this file, so a new
// character here reaches the fonts at the next build.
#include "lang_table.h"

// Columns: zh, en, de, fr, ru, pl, it, sv, es, cs, sk, pt, hu, ko.
const char *const multi_lang_text_tab[UI_TEXT_COUNT][UI_LANG_COUNT] = {
    // 0: Brightness
    {"亮度", "Brightness", "Helligkeit", "Luminosité", "Яркость", "Jasność", "Luminosità",
     "Ljusstyrka", "Brillo", "Jas", "Jas", "Brilho", "Fényerő", "밝기"},
    // 1: Contrast
    {"对比度", "Contrast", "Kontrast", "Contraste", "Контраст", "Kontrast", "Contrasto", "Kontrast",
     "Contraste", "Kontrast", "Kontrast", "Contraste", "Kontraszt", "대비"},
    // 2: PIP
    {"画中画", "PIP", "PIP", "PIP", "PIP", "PIP", "PIP", "PIP", "PIP", "PIP", "PIP", "PIP", "PIP",
     "화면 속 화면"},
    // 3: Sharpness
    {"锐度", "Sharpness", "Schärfe", "Netteté", "Резкость", "Ostrość", "Nitidezza", "Skärpa",
     "Nitidez", "Ostrost", "Ostrosť", "Nitidez", "Élesség", "선명도"},
    // 4: Scene Mode
    {"场景模式", "Scene Mode", "Szenenmodus", "Mode scène", "Режим сцены", "Tryb sceny",
     "Modalità scena", "Scenläge", "Modo de escena", "Režim scény", "Režim scény", "Modo de cena",
     "Jelenetmód", "장면 모드"},
    // 5: Aiming Settings
    {"瞄准设置", "Aiming Settings", "Zieleinstellungen", "Réglages de visée", "Настройки прицеливания",
     "Ustawienia celowania", "Impostazioni di mira", "Sikteinställningar", "Ajustes de puntería",
     "Nastavení míření", "Nastavenia mierenia", "Definições de pontaria", "Célzási beállítások",
     "조준 설정"},
    // 6: Zeroing
    {"归零", "Zeroing", "Einschießen", "Mise à zéro", "Пристрелка", "Przystrzelanie", "Azzeramento",
     "Inskjutning", "Puesta a cero", "Nastřelení", "Nastrelenie", "Zeragem", "Belövés", "영점 조정"},
    // 7: Ballistic Calculator
    {"弹道计算器", "Ballistic Calculator", "Ballistikrechner", "Calculateur balistique",
     "Баллистический калькулятор", "Kalkulator balistyczny", "Calcolatore balistico",
     "Ballistikräknare", "Calculadora balística", "Balistická kalkulačka", "Balistická kalkulačka",
     "Calculadora balística", "Ballisztikai kalkulátor", "탄도 계산기"},
    // 8: Rangefinder
    {"激光测距", "Rangefinder", "Entfernungsmesser", "Télémètre", "Дальномер", "Dalmierz", "Telemetro",
     "Avståndsmätare", "Telémetro", "Dálkoměr", "Diaľkomer", "Telémetro", "Távolságmérő", "거리 측정기"},
    // 9: Zoom
    {"变倍", "Zoom", "Zoom", "Zoom", "Увеличение", "Zoom", "Zoom", "Zoom", "Zoom", "Zoom", "Zoom",
     "Zoom", "Zoom", "줌"},
    // 10: Hotspot Tracking
    {"热点追踪", "Hotspot Tracking", "Hotspot-Verfolgung", "Suivi du point chaud",
     "Отслеживание горячей точки", "Śledzenie gorącego punktu", "Tracciamento punto caldo",
     "Hotspot-spårning", "Seguimiento de punto caliente", "Sledování horkého bodu",
     "Sledovanie horúceho bodu", "Rastreio de ponto quente", "Hőpontkövetés", "핫스팟 추적"},
    // 11: Pre-record Video
    {"预录像", "Pre-record Video", "Vorab-Aufnahme", "Pré-enregistrement", "Предзапись видео",
     "Nagrywanie wstępne", "Pre-registrazione", "Förinspelning", "Pregrabación", "Předběžný záznam",
     "Predbežný záznam", "Pré-gravação", "Előrögzítés", "사전 녹화"},
    // 12: Audio
    {"音频", "Audio", "Audio", "Audio", "Звук", "Dźwięk", "Audio", "Ljud", "Audio", "Zvuk", "Zvuk",
     "Áudio", "Hang", "오디오"},
    // 13: Wi-Fi
    {"Wi-Fi", "Wi-Fi", "Wi-Fi", "Wi-Fi", "Wi-Fi", "Wi-Fi", "Wi-Fi", "Wi-Fi", "Wi-Fi", "Wi-Fi",
     "Wi-Fi", "Wi-Fi", "Wi-Fi", "Wi-Fi"},
    // 14: Function Settings
    {"功能设置", "Function Settings", "Funktionseinstellungen", "Réglages des fonctions",
     "Настройки функций", "Ustawienia funkcji", "Impostazioni funzioni", "Funktionsinställningar",
     "Ajustes de funciones", "Nastavení funkcí", "Nastavenia funkcií", "Definições de funções",
     "Funkcióbeállítások", "기능 설정"},
    // 15: General Settings
    {"通用设置", "General Settings", "Allgemeine Einstellungen", "Réglages généraux", "Общие настройки",
     "Ustawienia ogólne", "Impostazioni generali", "Allmänna inställningar", "Ajustes generales",
     "Obecná nastavení", "Všeobecné nastavenia", "Definições gerais", "Általános beállítások",
     "일반 설정"},
    // 16: Burn Protection
    {"防灼伤", "Burn Protection", "Einbrennschutz", "Protection anti-brûlure", "Защита от выгорания",
     "Ochrona przed wypaleniem", "Protezione da bruciatura", "Inbränningsskydd",
     "Protección contra quemaduras", "Ochrana proti vypálení", "Ochrana proti vypáleniu",
     "Proteção contra queimadura", "Beégés elleni védelem", "번인 방지"},
    // 17: Defective Pixel Correction
    {"坏点校正", "Defective Pixel Correction", "Pixelfehlerkorrektur", "Correction des pixels morts",
     "Коррекция битых пикселей", "Korekcja martwych pikseli", "Correzione pixel difettosi",
     "Korrigering av defekta pixlar", "Corrección de píxeles defectuosos", "Oprava vadných pixelů",
     "Oprava chybných pixelov", "Correção de píxeis defeituosos", "Hibás pixelek javítása",
     "불량 화소 보정"},
    // 18: OSD
    {"OSD", "OSD", "OSD", "OSD", "OSD", "OSD", "OSD", "OSD", "OSD", "OSD", "OSD", "OSD", "OSD",
     "OSD"},
    // 19: Shutter Mode
    {"快门模式", "Shutter Mode", "Verschlussmodus", "Mode obturateur", "Режим затвора", "Tryb migawki",
     "Modalità otturatore", "Slutarläge", "Modo de obturador", "Režim závěrky", "Režim uzávierky",
     "Modo do obturador", "Zármód", "셔터 모드"},
    // 20: Compass
    {"电子罗盘", "Compass", "Kompass", "Boussole", "Компас", "Kompas", "Bussola", "Kompass", "Brújula",
     "Kompas", "Kompas", "Bússola", "Iránytű", "나침반"},
    // 21: Laser Cursor Calibration
    {"激光光标校准", "Laser Cursor Calibration", "Laser-Cursor-Kalibrierung",
     "Calibrage du curseur laser", "Калибровка лазерного курсора", "Kalibracja kursora lasera",
     "Calibrazione cursore laser", "Kalibrering av laserkursor", "Calibración del cursor láser",
     "Kalibrace laserového kurzoru", "Kalibrácia laserového kurzora", "Calibração do cursor laser",
     "Lézerkurzor kalibrálása", "레이저 커서 보정"},
    // 22: Language
    {"语言", "Language", "Sprache", "Langue", "Язык", "Język", "Lingua", "Språk", "Idioma", "Jazyk",
     "Jazyk", "Idioma", "Nyelv", "언어"},
    // 23: Time
    {"时间", "Time", "Uhrzeit", "Heure", "Время", "Czas", "Ora", "Tid", "Hora", "Čas", "Čas", "Hora",
     "Idő", "시간"},
    // 24: Time Format
    {"时间格式", "Time Format", "Zeitformat", "Format de l'heure", "Формат времени", "Format czasu",
     "Formato ora", "Tidsformat", "Formato de hora", "Formát času", "Formát času",
     "Formato da hora", "Időformátum", "시간 형식"},
    // 25: Device Information
    {"设备信息", "Device Information", "Geräteinformationen", "Informations sur l'appareil",
     "Сведения об устройстве", "Informacje o urządzeniu", "Informazioni dispositivo",
     "Enhetsinformation", "Información del dispositivo", "Informace o zařízení",
     "Informácie o zariadení", "Informações do dispositivo", "Eszközinformáció", "장치 정보"},
    // 26: Format
    {"格式化", "Format", "Formatieren", "Formater", "Форматирование", "Formatuj", "Formatta",
     "Formatera", "Formatear", "Formátovat", "Formátovať", "Formatar", "Formázás", "포맷"},
    // 27: Factory Reset
    {"恢复出厂设置", "Factory Reset", "Werkseinstellungen", "Réinitialisation usine", "Сброс настроек",
     "Ustawienia fabryczne", "Ripristino di fabbrica", "Fabriksåterställning",
     "Restablecer de fábrica", "Tovární nastavení", "Výrobné nastavenia", "Reposição de fábrica",
     "Gyári visszaállítás", "공장 초기화"},
    // 28: Recognition Mode
    {"识别模式", "Recognition Mode", "Erkennungsmodus", "Mode reconnaissance", "Режим распознавания",
     "Tryb rozpoznawania", "Modalità riconoscimento", "Igenkänningsläge", "Modo reconocimiento",
     "Režim rozpoznání", "Režim rozpoznania", "Modo de reconhecimento", "Felismerési mód", "인식 모드"},
    // 29: Jungle Mode
    {"丛林模式", "Jungle Mode", "Dschungelmodus", "Mode jungle", "Режим джунглей", "Tryb dżungli",
     "Modalità giungla", "Djungelläge", "Modo jungla", "Režim džungle", "Režim džungle",
     "Modo selva", "Dzsungel mód", "정글 모드"},
    // 30: Single
    {"单次", "Single", "Einzeln", "Unique", "Однократно", "Pojedynczy", "Singolo", "Enkel", "Único",
     "Jednorázově", "Jednorazovo", "Único", "Egyszeri", "단일"},
    // 31: Continuous
    {"连续", "Continuous", "Kontinuierlich", "Continu", "Непрерывно", "Ciągły", "Continuo",
     "Kontinuerlig", "Continuo", "Nepřetržitě", "Nepretržite", "Contínuo", "Folyamatos", "연속"},
    // 32: Coordinates
    {"坐标", "Coordinates", "Koordinaten", "Coordonnées", "Координаты", "Współrzędne", "Coordinate",
     "Koordinater", "Coordenadas", "Souřadnice", "Súradnice", "Coordenadas", "Koordináták", "좌표"},
    // 33: Ballistic Settings
    {"弹道设置", "Ballistic Settings", "Ballistik-Einstellungen", "Réglages balistiques",
     "Настройки баллистики", "Ustawienia balistyki", "Impostazioni balistiche",
     "Ballistikinställningar", "Ajustes balísticos", "Nastavení balistiky", "Nastavenia balistiky",
     "Definições balísticas", "Ballisztikai beállítások", "탄도 설정"},
    // 34: Hold the range button to calibrate
    {"长按测距键进行校准", "Hold the range button to calibrate",
     "Zum Kalibrieren die Messtaste gedrückt halten", "Maintenez le bouton de mesure pour calibrer",
     "Удерживайте кнопку дальномера для калибровки",
     "Przytrzymaj przycisk dalmierza, aby skalibrować",
     "Tieni premuto il tasto telemetro per calibrare", "Håll in mätknappen för att kalibrera",
     "Mantenga pulsado el botón de medición para calibrar",
     "Pro kalibraci podržte tlačítko dálkoměru", "Na kalibráciu podržte tlačidlo diaľkomera",
     "Mantenha premido o botão de medição para calibrar",
     "A kalibráláshoz tartsa lenyomva a mérőgombot", "보정하려면 거리 측정 버튼을 길게 누르세요"},
    // 35: Save defective pixel calibration data?
    {"是否保存坏点校准数据？", "Save defective pixel calibration data?",
     "Pixelfehler-Kalibrierdaten speichern?", "Enregistrer la calibration des pixels morts ?",
     "Сохранить калибровку битых пикселей?", "Zapisać kalibrację martwych pikseli?",
     "Salvare la calibrazione dei pixel difettosi?", "Spara kalibrering av defekta pixlar?",
     "¿Guardar la calibración de píxeles defectuosos?", "Uložit kalibraci vadných pixelů?",
     "Uložiť kalibráciu chybných pixelov?", "Guardar a calibração de píxeis defeituosos?",
     "Menti a hibás pixelek kalibrációját?", "불량 화소 보정 데이터를 저장하시겠습니까?"},
    // 36: SD Free Space
    {"SD卡剩余空间", "SD Free Space", "Freier SD-Speicher", "Espace libre SD", "Свободно на SD",
     "Wolne miejsce SD", "Spazio libero SD", "Ledigt utrymme SD", "Espacio libre SD",
     "Volné místo SD", "Voľné miesto SD", "Espaço livre SD", "Szabad hely SD", "SD 여유 공간"},
    // 37: Insufficient memory
    {"存储空间不足", "Insufficient memory", "Speicher nicht ausreichend", "Mémoire insuffisante",
     "Недостаточно памяти", "Za mało pamięci", "Memoria insufficiente", "Otillräckligt minne",
     "Memoria insuficiente", "Nedostatek paměti", "Nedostatok pamäte", "Memória insuficiente",
     "Nincs elég memória", "메모리 부족"},
    // 38: Format the memory card?
    {"是否格式化存储卡？", "Format the memory card?", "Speicherkarte formatieren?",
     "Formater la carte mémoire ?", "Отформатировать карту памяти?", "Sformatować kartę pamięci?",
     "Formattare la scheda di memoria?", "Formatera minneskortet?",
     "¿Formatear la tarjeta de memoria?", "Naformátovat paměťovou kartu?",
     "Naformátovať pamäťovú kartu?", "Formatar o cartão de memória?", "Formázza a memóriakártyát?",
     "메모리 카드를 포맷하시겠습니까?"},
    // 39: Restore default settings?
    {"是否恢复默认设置？", "Restore default settings?", "Standardeinstellungen wiederherstellen?",
     "Restaurer les réglages par défaut ?", "Восстановить настройки по умолчанию?",
     "Przywrócić ustawienia domyślne?", "Ripristinare le impostazioni predefinite?",
     "Återställa standardinställningarna?", "¿Restaurar los ajustes predeterminados?",
     "Obnovit výchozí nastavení?", "Obnoviť predvolené nastavenia?", "Repor as predefinições?",
     "Visszaállítja az alapbeállításokat?", "기본 설정으로 복원하시겠습니까?"},
    // 40: Formatting...
    {"正在格式化...", "Formatting...", "Formatierung...", "Formatage...", "Форматирование...",
     "Formatowanie...", "Formattazione...", "Formaterar...", "Formateando...", "Formátování...",
     "Formátovanie...", "A formatar...", "Formázás...", "포맷 중..."},
    // 41: Shutdown countdown
    {"关机倒计时", "Shutdown countdown", "Abschalt-Countdown", "Arrêt imminent", "Отсчёт до выключения",
     "Odliczanie do wyłączenia", "Spegnimento tra poco", "Nedräkning till avstängning",
     "Cuenta atrás de apagado", "Odpočet vypnutí", "Odpočítavanie vypnutia",
     "Contagem para desligar", "Kikapcsolási visszaszámlálás", "종료 카운트다운"},
    // 42: Low Battery
    {"电量低", "Low Battery", "Akku schwach", "Batterie faible", "Низкий заряд",
     "Niski poziom baterii", "Batteria scarica", "Låg batterinivå", "Batería baja", "Slabá baterie",
     "Slabá batéria", "Bateria fraca", "Alacsony töltöttség", "배터리 부족"},
    // 43: Power Off
    {"关机", "Power Off", "Ausschalten", "Éteindre", "Выключить", "Wyłącz", "Spegni", "Stäng av",
     "Apagar", "Vypnout", "Vypnúť", "Desligar", "Kikapcsolás", "전원 끄기"},
    // 44: Place the upgrade package on the disk
    {"请将升级包放入磁盘", "Place the upgrade package on the disk",
     "Update-Paket auf den Datenträger kopieren", "Placez le paquet de mise à jour sur le disque",
     "Поместите пакет обновления на диск", "Umieść pakiet aktualizacji na dysku",
     "Copiare il pacchetto di aggiornamento sul disco", "Lägg uppdateringspaketet på disken",
     "Coloque el paquete de actualización en el disco", "Umístěte aktualizační balíček na disk",
     "Umiestnite aktualizačný balík na disk", "Coloque o pacote de atualização no disco",
     "Másolja a frissítőcsomagot a lemezre", "업그레이드 패키지를 디스크에 넣으세요"},
    // 45: Upload the correct upgrade package again and reserve 100 MB of space
    {"请重新上传正确的升级包并预留100MB空间",
     "Upload the correct upgrade package again and reserve 100 MB of space",
     "Richtiges Update-Paket erneut hochladen und 100 MB freihalten",
     "Rechargez le bon paquet de mise à jour et libérez 100 Mo",
     "Загрузите правильный пакет обновления и освободите 100 МБ",
     "Wgraj ponownie właściwy pakiet aktualizacji i zwolnij 100 MB",
     "Ricaricare il pacchetto corretto e lasciare 100 MB liberi",
     "Ladda upp rätt uppdateringspaket igen och frigör 100 MB",
     "Vuelva a cargar el paquete correcto y reserve 100 MB de espacio",
     "Nahrajte znovu správný balíček a uvolněte 100 MB místa",
     "Nahrajte znova správny balík a uvoľnite 100 MB miesta",
     "Carregue novamente o pacote correto e reserve 100 MB de espaço",
     "Töltse fel újra a megfelelő csomagot, és hagyjon 100 MB helyet",
     "올바른 업그레이드 패키지를 다시 업로드하고 100MB 공간을 확보하세요"},
    // 46: Updating. Wait for the device to restart
    {"正在升级，请等待设备重启", "Updating. Wait for the device to restart",
     "Aktualisierung läuft. Auf Neustart warten", "Mise à jour en cours. Attendez le redémarrage",
     "Идёт обновление. Дождитесь перезапуска", "Aktualizacja. Poczekaj na ponowne uruchomienie",
     "Aggiornamento in corso. Attendere il riavvio", "Uppdaterar. Vänta tills enheten startar om",
     "Actualizando. Espere a que se reinicie", "Probíhá aktualizace. Počkejte na restart",
     "Prebieha aktualizácia. Počkajte na reštart", "A atualizar. Aguarde o reinício",
     "Frissítés folyamatban. Várja meg az újraindulást", "업데이트 중입니다. 장치가 다시 시작될 때까지 기다리세요"},
    // 47: Checking the upgrade package. Do not operate
    {"正在检查升级包，请勿操作", "Checking the upgrade package. Do not operate",
     "Update-Paket wird geprüft. Nicht bedienen", "Vérification du paquet. Ne pas manipuler",
     "Проверка пакета обновления. Не выполняйте действий",
     "Sprawdzanie pakietu. Nie obsługuj urządzenia", "Verifica del pacchetto in corso. Non operare",
     "Kontrollerar uppdateringspaketet. Använd inte enheten",
     "Comprobando el paquete. No lo manipule", "Kontrola balíčku. Neprovádějte žádné akce",
     "Kontrola balíka. Nevykonávajte žiadne akcie",
     "A verificar o pacote. Não utilize o dispositivo",
     "A csomag ellenőrzése. Ne kezelje a készüléket", "업그레이드 패키지 확인 중입니다. 조작하지 마세요"},
    // 48: Battery almost empty
    {"电池电量即将耗尽", "Battery almost empty", "Akku fast leer", "Batterie presque vide",
     "Батарея почти разряжена", "Bateria prawie rozładowana", "Batteria quasi scarica",
     "Batteriet nästan tomt", "Batería casi agotada", "Baterie téměř vybitá",
     "Batéria takmer vybitá", "Bateria quase vazia", "Az akkumulátor majdnem lemerült",
     "배터리가 거의 방전되었습니다"},
    // 49: Photo Saved
    {"照片已保存", "Photo Saved", "Foto gespeichert", "Photo enregistrée", "Фото сохранено",
     "Zdjęcie zapisane", "Foto salvata", "Foto sparat", "Foto guardada", "Fotografie uložena",
     "Fotografia uložená", "Foto guardada", "Fotó mentve", "사진 저장됨"},
    // 50: Video Saved
    {"视频已保存", "Video Saved", "Video gespeichert", "Vidéo enregistrée", "Видео сохранено",
     "Wideo zapisane", "Video salvato", "Video sparad", "Vídeo guardado", "Video uloženo",
     "Video uložené", "Vídeo guardado", "Videó mentve", "동영상 저장됨"},
    // 51: Factory Menu
    {"工厂菜单", "Factory Menu", "Werksmenü", "Menu usine", "Заводское меню", "Menu fabryczne",
     "Menu di fabbrica", "Fabriksmeny", "Menú de fábrica", "Tovární nabídka", "Výrobné menu",
     "Menu de fábrica", "Gyári menü", "공장 메뉴"},
    // 52: Compass Calibration
    {"罗盘校准", "Compass Calibration", "Kompasskalibrierung", "Calibrage de la boussole",
     "Калибровка компаса", "Kalibracja kompasu", "Calibrazione bussola", "Kompasskalibrering",
     "Calibración de la brújula", "Kalibrace kompasu", "Kalibrácia kompasu",
     "Calibração da bússola", "Iránytű kalibrálása", "나침반 보정"},
    // 53: Lens Switch
    {"镜头切换", "Lens Switch", "Objektivwechsel", "Changement d'objectif", "Смена объектива",
     "Zmiana obiektywu", "Cambio obiettivo", "Objektivbyte", "Cambio de lente", "Výměna objektivu",
     "Výmena objektívu", "Troca de lente", "Objektívváltás", "렌즈 전환"},
    // 54: Figure-8 Calibration
    {"8字校准", "Figure-8 Calibration", "Achter-Kalibrierung", "Calibrage en 8",
     "Калибровка восьмёркой", "Kalibracja ósemką", "Calibrazione a 8", "Åtta-kalibrering",
     "Calibración en 8", "Kalibrace osmičkou", "Kalibrácia osmičkou", "Calibração em 8",
     "Nyolcas kalibrálás", "8자 보정"},
    // 55: Place the sight on a flat surface and keep it still
    {"请将瞄准镜水平放置并保持静止", "Place the sight on a flat surface and keep it still",
     "Zielgerät auf eine ebene Fläche legen und ruhig halten",
     "Posez la lunette sur une surface plane, sans la bouger",
     "Положите прицел на ровную поверхность и не двигайте",
     "Połóż celownik na płaskiej powierzchni i nie ruszaj",
     "Appoggiare il visore su una superficie piana e tenerlo fermo",
     "Lägg siktet på en plan yta och håll det stilla",
     "Coloque el visor sobre una superficie plana y sin moverlo",
     "Položte zaměřovač na rovnou plochu a nehýbejte s ním",
     "Položte zameriavač na rovnú plochu a nehýbte s ním",
     "Coloque a mira numa superfície plana e sem a mover",
     "Tegye az irányzékot sík felületre, és ne mozgassa", "조준경을 평평한 곳에 놓고 움직이지 마세요"},
    // 56: S
    {"南", "S", "S", "S", "S", "S", "S", "S", "S", "S", "S", "S", "S", "S"},
    // 57: N
    {"北", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N"},
    // 58: E
    {"东", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E"},
    // 59: W
    {"西", "W", "W", "W", "W", "W", "W", "W", "W", "W", "W", "W", "W", "W"},
    // 60: SE
    {"东南", "SE", "SE", "SE", "SE", "SE", "SE", "SE", "SE", "SE", "SE", "SE", "SE", "SE"},
    // 61: SW
    {"西南", "SW", "SW", "SW", "SW", "SW", "SW", "SW", "SW", "SW", "SW", "SW", "SW", "SW"},
    // 62: NE
    {"东北", "NE", "NE", "NE", "NE", "NE", "NE", "NE", "NE", "NE", "NE", "NE", "NE", "NE"},
    // 63: NW
    {"西北", "NW", "NW", "NW", "NW", "NW", "NW", "NW", "NW", "NW", "NW", "NW", "NW", "NW"},
    // 64: Recoil video enabled
    {"后坐录像已开启", "Recoil video enabled", "Rückstoß-Video aktiviert", "Vidéo au recul activée",
     "Запись по отдаче включена", "Nagrywanie po odrzucie włączone", "Video al rinculo attivato",
     "Rekylvideo aktiverad", "Vídeo por retroceso activado", "Video při zpětném rázu zapnuto",
     "Video pri spätnom ráze zapnuté", "Vídeo por recuo ativado", "Visszarúgásra videó bekapcsolva",
     "반동 녹화 활성화됨"},
    // 65: Profile
    {"配置", "Profile", "Profil", "Profil", "Профиль", "Profil", "Profilo", "Profil", "Perfil",
     "Profil", "Profil", "Perfil", "Profil", "프로필"},
    // 66: Muzzle Velocity
    {"初速", "Muzzle Velocity", "Mündungsgeschw.", "Vitesse initiale", "Начальная скорость",
     "Prędkość wylotowa", "Velocità iniziale", "Utgångshastighet", "Velocidad inicial",
     "Úsťová rychlost", "Úsťová rýchlosť", "Velocidade inicial", "Torkolati sebesség", "총구 속도"},
    // 67: BC
    {"弹道系数", "BC", "BC", "CB", "БК", "BC", "CB", "BC", "CB", "BC", "BC", "CB", "BC", "탄도 계수"},
    // 68: Atmospheric Pressure
    {"气压", "Atmospheric Pressure", "Luftdruck", "Pression atmosphérique", "Атмосферное давление",
     "Ciśnienie atmosferyczne", "Pressione atmosferica", "Lufttryck", "Presión atmosférica",
     "Tlak vzduchu", "Tlak vzduchu", "Pressão atmosférica", "Légnyomás", "기압"},
    // 69: Temperature
    {"温度", "Temperature", "Temperatur", "Température", "Температура", "Temperatura", "Temperatura",
     "Temperatur", "Temperatura", "Teplota", "Teplota", "Temperatura", "Hőmérséklet", "온도"},
    // 70: Sight Height
    {"瞄准镜高度", "Sight Height", "Montagehöhe", "Hauteur de visée", "Высота прицела",
     "Wysokość celownika", "Altezza ottica", "Sikthöjd", "Altura del visor", "Výška zaměřovače",
     "Výška zameriavača", "Altura da mira", "Irányzék magassága", "조준경 높이"},
    // 71: Zero Range
    {"归零距离", "Zero Range", "Einschussentfernung", "Distance de zéro", "Дистанция пристрелки",
     "Odległość przystrzelania", "Distanza di azzeramento", "Inskjutningsavstånd",
     "Distancia de cero", "Nástřelná vzdálenost", "Nástrelná vzdialenosť", "Distância de zeragem",
     "Belövési távolság", "영점 거리"},
    // 72: Bullet Weight
    {"弹头重量", "Bullet Weight", "Geschossgewicht", "Poids de la balle", "Вес пули", "Masa pocisku",
     "Peso della palla", "Kulvikt", "Peso de la bala", "Hmotnost střely", "Hmotnosť strely",
     "Peso do projétil", "Lövedéktömeg", "탄두 무게"},
    // 73: Bullet Unit
    {"弹重单位", "Bullet Unit", "Gewichtseinheit", "Unité de poids", "Единица веса", "Jednostka masy",
     "Unità di peso", "Viktenhet", "Unidad de peso", "Jednotka hmotnosti", "Jednotka hmotnosti",
     "Unidade de peso", "Tömegegység", "무게 단위"},
    // 74: Lens
    {"镜头", "Lens", "Objektiv", "Objectif", "Объектив", "Obiektyw", "Obiettivo", "Objektiv", "Lente",
     "Objektiv", "Objektív", "Lente", "Objektív", "렌즈"},
    // 75: Drag Model
    {"阻力模型", "Drag Model", "Widerstandsmodell", "Modèle de traînée", "Модель сопротивления",
     "Model oporu", "Modello di resistenza", "Luftmotståndsmodell", "Modelo de arrastre",
     "Model odporu", "Model odporu", "Modelo de arrasto", "Légellenállási modell", "항력 모델"},
    // 76: Impact Point
    {"弹着点", "Impact Point", "Treffpunkt", "Point d'impact", "Точка попадания", "Punkt trafienia",
     "Punto d'impatto", "Träffpunkt", "Punto de impacto", "Bod zásahu", "Bod zásahu",
     "Ponto de impacto", "Becsapódási pont", "탄착점"},
    // 77: Slope Compensation
    {"坡度补偿", "Slope Compensation", "Neigungsausgleich", "Compensation d'inclinaison",
     "Компенсация наклона", "Kompensacja nachylenia", "Compensazione inclinazione",
     "Lutningskompensation", "Compensación de inclinación", "Kompenzace sklonu",
     "Kompenzácia sklonu", "Compensação de inclinação", "Dőlésszög-kompenzáció", "경사 보정"},
    // 78: Atmosphere
    {"大气", "Atmosphere", "Atmosphäre", "Atmosphère", "Атмосфера", "Atmosfera", "Atmosfera",
     "Atmosfär", "Atmósfera", "Atmosféra", "Atmosféra", "Atmosfera", "Légkör", "대기"},
    // 79: Humidity
    {"湿度", "Humidity", "Luftfeuchtigkeit", "Humidité", "Влажность", "Wilgotność", "Umidità",
     "Luftfuktighet", "Humedad", "Vlhkost", "Vlhkosť", "Humidade", "Páratartalom", "습도"},
    // 80: Zeroing - Profile
    {"归零 - 配置", "Zeroing - Profile", "Einschießen - Profil", "Mise à zéro - Profil",
     "Пристрелка - Профиль", "Przystrzelanie - Profil", "Azzeramento - Profilo",
     "Inskjutning - Profil", "Puesta a cero - Perfil", "Nastřelení - Profil",
     "Nastrelenie - Profil", "Zeragem - Perfil", "Belövés - Profil", "영점 - 프로필"},
    // 81: Zeroing - Distance
    {"归零 - 距离", "Zeroing - Distance", "Einschießen - Entfernung", "Mise à zéro - Distance",
     "Пристрелка - Дистанция", "Przystrzelanie - Odległość", "Azzeramento - Distanza",
     "Inskjutning - Avstånd", "Puesta a cero - Distancia", "Nastřelení - Vzdálenost",
     "Nastrelenie - Vzdialenosť", "Zeragem - Distância", "Belövés - Távolság", "영점 - 거리"},
    // 82: Zeroing - Reticle Type
    {"归零 - 分划类型", "Zeroing - Reticle Type", "Einschießen - Absehentyp",
     "Mise à zéro - Type de réticule", "Пристрелка - Тип сетки", "Przystrzelanie - Typ siatki",
     "Azzeramento - Tipo di reticolo", "Inskjutning - Hårkorstyp",
     "Puesta a cero - Tipo de retícula", "Nastřelení - Typ záměrné osnovy",
     "Nastrelenie - Typ zameriavacej osnovy", "Zeragem - Tipo de retícula",
     "Belövés - Célkereszt típusa", "영점 - 레티클 유형"},
    // 83: Zeroing - Reticle Color
    {"归零 - 分划颜色", "Zeroing - Reticle Color", "Einschießen - Absehenfarbe",
     "Mise à zéro - Couleur du réticule", "Пристрелка - Цвет сетки",
     "Przystrzelanie - Kolor siatki", "Azzeramento - Colore del reticolo",
     "Inskjutning - Hårkorsfärg", "Puesta a cero - Color de la retícula",
     "Nastřelení - Barva záměrné osnovy", "Nastrelenie - Farba zameriavacej osnovy",
     "Zeragem - Cor da retícula", "Belövés - Célkereszt színe", "영점 - 레티클 색상"},
    // 84: Zeroing - Zoom
    {"归零 - 变倍", "Zeroing - Zoom", "Einschießen - Zoom", "Mise à zéro - Zoom",
     "Пристрелка - Увеличение", "Przystrzelanie - Zoom", "Azzeramento - Zoom", "Inskjutning - Zoom",
     "Puesta a cero - Zoom", "Nastřelení - Zoom", "Nastrelenie - Zoom", "Zeragem - Zoom",
     "Belövés - Zoom", "영점 - 줌"},
    // 85: Freeze
    {"冻结", "Freeze", "Einfrieren", "Figer l'image", "Стоп-кадр", "Zamrożenie", "Blocca immagine",
     "Frys bild", "Congelar", "Zmrazit", "Zmraziť", "Congelar", "Kimerevítés", "정지"},
    // 86: Zeroing - Reticle Coordinates
    {"归零 - 分划坐标", "Zeroing - Reticle Coordinates", "Einschießen - Absehenkoordinaten",
     "Mise à zéro - Coordonnées du réticule", "Пристрелка - Координаты сетки",
     "Przystrzelanie - Współrzędne siatki", "Azzeramento - Coordinate del reticolo",
     "Inskjutning - Hårkorskoordinater", "Puesta a cero - Coordenadas de la retícula",
     "Nastřelení - Souřadnice záměrné osnovy", "Nastrelenie - Súradnice zameriavacej osnovy",
     "Zeragem - Coordenadas da retícula", "Belövés - Célkereszt koordinátái", "영점 - 레티클 좌표"},
    // 87: Zeroing - Ballistic Calculator
    {"归零 - 弹道计算器", "Zeroing - Ballistic Calculator", "Einschießen - Ballistikrechner",
     "Mise à zéro - Calculateur balistique", "Пристрелка - Баллистический калькулятор",
     "Przystrzelanie - Kalkulator balistyczny", "Azzeramento - Calcolatore balistico",
     "Inskjutning - Ballistikräknare", "Puesta a cero - Calculadora balística",
     "Nastřelení - Balistická kalkulačka", "Nastrelenie - Balistická kalkulačka",
     "Zeragem - Calculadora balística", "Belövés - Ballisztikai kalkulátor", "영점 - 탄도 계산기"},
    // 88: White Hot
    {"白热", "White Hot", "Weiß heiß", "Blanc chaud", "Белый горячий", "Biały gorący", "Bianco caldo",
     "Vit varm", "Blanco caliente", "Bílá horká", "Biela horúca", "Branco quente", "Fehér meleg",
     "백열"},
    // 89: Black Hot
    {"黑热", "Black Hot", "Schwarz heiß", "Noir chaud", "Чёрный горячий", "Czarny gorący",
     "Nero caldo", "Svart varm", "Negro caliente", "Černá horká", "Čierna horúca", "Preto quente",
     "Fekete meleg", "흑열"},
    // 90: Red Hot
    {"红热", "Red Hot", "Rot heiß", "Rouge chaud", "Красный горячий", "Czerwony gorący",
     "Rosso caldo", "Röd varm", "Rojo caliente", "Červená horká", "Červená horúca",
     "Vermelho quente", "Vörös meleg", "적열"},
    // 91: Fusion
    {"融合", "Fusion", "Fusion", "Fusion", "Фьюжн", "Fuzja", "Fusione", "Fusion", "Fusión", "Fúze",
     "Fúzia", "Fusão", "Fúzió", "퓨전"},
    // 92: Iron Red
    {"铁红", "Iron Red", "Eisenrot", "Rouge fer", "Красное железо", "Żelazna czerwień", "Rosso ferro",
     "Järnröd", "Rojo hierro", "Železná červená", "Železná červená", "Vermelho ferro", "Vasvörös",
     "아이언 레드"},
    // 93: Green Hot
    {"绿热", "Green Hot", "Grün heiß", "Vert chaud", "Зелёный горячий", "Zielony gorący",
     "Verde caldo", "Grön varm", "Verde caliente", "Zelená horká", "Zelená horúca", "Verde quente",
     "Zöld meleg", "녹열"},
    // 94: Yes
    {"是", "Yes", "Ja", "Oui", "Да", "Tak", "Sì", "Ja", "Sí", "Ano", "Áno", "Sim", "Igen", "예"},
    // 95: No
    {"否", "No", "Nein", "Non", "Нет", "Nie", "No", "Nej", "No", "Ne", "Nie", "Não", "Nem", "아니요"},
    // 96: °
    {"°", "°", "°", "°", "°", "°", "°", "°", "°", "°", "°", "°", "°", "°"},
    // 97: Drop %u cm
    {"下坠 %u cm", "Drop %u cm", "Abfall %u cm", "Chute %u cm", "Снижение %u см", "Opad %u cm",
     "Caduta %u cm", "Fall %u cm", "Caída %u cm", "Pokles %u cm", "Pokles %u cm", "Queda %u cm",
     "Esés %u cm", "낙차 %u cm"},
    // 98: Impact off screen
    {"弹着点超出屏幕", "Impact off screen", "Treffpunkt außerhalb des Bildes", "Impact hors écran",
     "Точка попадания вне экрана", "Punkt trafienia poza ekranem", "Impatto fuori schermo",
     "Träffpunkt utanför skärmen", "Impacto fuera de pantalla", "Zásah mimo obrazovku",
     "Zásah mimo obrazovky", "Impacto fora do ecrã", "Becsapódás a képen kívül", "탄착점이 화면 밖에 있음"},
    // 99: Display Brightness
    {"屏幕亮度", "Display Brightness", "Display-Helligkeit", "Luminosité de l'écran", "Яркость дисплея",
     "Jasność wyświetlacza", "Luminosità display", "Skärmens ljusstyrka", "Brillo de pantalla",
     "Jas displeje", "Jas displeja", "Brilho do ecrã", "Kijelző fényereje", "디스플레이 밝기"},
    // 100: HD
    {"高清", "HD", "HD", "HD", "HD", "HD", "HD", "HD", "HD", "HD", "HD", "HD", "HD", "HD"},
    // 101: Watermark
    {"水印", "Watermark", "Wasserzeichen", "Filigrane", "Водяной знак", "Znak wodny", "Filigrana",
     "Vattenstämpel", "Marca de agua", "Vodoznak", "Vodoznak", "Marca de água", "Vízjel", "워터마크"},
    // 102: Palette
    {"伪彩", "Palette", "Farbpalette", "Palette", "Палитра", "Paleta", "Tavolozza", "Palett",
     "Paleta", "Paleta", "Paleta", "Paleta", "Paletta", "팔레트"},
    // 103: PIP Position
    {"画中画位置", "PIP Position", "PIP-Position", "Position PIP", "Положение PIP", "Pozycja PIP",
     "Posizione PIP", "PIP-position", "Posición PIP", "Poloha PIP", "Poloha PIP", "Posição PIP",
     "PIP helyzete", "화면 속 화면 위치"},
    // 104: Top Right
    {"右上", "Top Right", "Oben rechts", "En haut à droite", "Справа вверху", "Prawy górny",
     "In alto a destra", "Uppe till höger", "Arriba a la derecha", "Vpravo nahoře", "Vpravo hore",
     "Superior direito", "Jobb felső", "오른쪽 위"},
    // 105: Top Left
    {"左上", "Top Left", "Oben links", "En haut à gauche", "Слева вверху", "Lewy górny",
     "In alto a sinistra", "Uppe till vänster", "Arriba a la izquierda", "Vlevo nahoře",
     "Vľavo hore", "Superior esquerdo", "Bal felső", "왼쪽 위"},
    // 106: Bottom Right
    {"右下", "Bottom Right", "Unten rechts", "En bas à droite", "Справа внизу", "Prawy dolny",
     "In basso a destra", "Nere till höger", "Abajo a la derecha", "Vpravo dole", "Vpravo dole",
     "Inferior direito", "Jobb alsó", "오른쪽 아래"},
    // 107: Bottom Left
    {"左下", "Bottom Left", "Unten links", "En bas à gauche", "Слева внизу", "Lewy dolny",
     "In basso a sinistra", "Nere till vänster", "Abajo a la izquierda", "Vlevo dole", "Vľavo dole",
     "Inferior esquerdo", "Bal alsó", "왼쪽 아래"},
    // 108: Coordinate Reset
    {"坐标重置", "Coordinate Reset", "Koordinaten zurücksetzen", "Réinitialiser les coordonnées",
     "Сброс координат", "Reset współrzędnych", "Azzera coordinate", "Återställ koordinater",
     "Restablecer coordenadas", "Reset souřadnic", "Reset súradníc", "Repor coordenadas",
     "Koordináták visszaállítása", "좌표 초기화"},
    // 109: Shutter protection / Move from bright light, press shutter
    {"快门保护\n请避开强光后按快门键", "Shutter protection\nMove from bright light, press shutter",
     "Verschlussschutz\nVon hellem Licht abwenden, Verschluss drücken",
     "Protection de l'obturateur\nÉvitez la lumière vive, appuyez sur l'obturateur",
     "Защита затвора\nОтведите от яркого света, нажмите затвор",
     "Ochrona migawki\nOdwróć od jasnego światła, naciśnij migawkę",
     "Protezione otturatore\nAllontanare dalla luce intensa, premere l'otturatore",
     "Slutarskydd\nVänd bort från starkt ljus, tryck på slutaren",
     "Protección del obturador\nAléjese de la luz intensa y pulse el obturador",
     "Ochrana závěrky\nOdvraťte od jasného světla, stiskněte závěrku",
     "Ochrana uzávierky\nOdvráťte od jasného svetla, stlačte uzávierku",
     "Proteção do obturador\nAfaste da luz intensa e prima o obturador",
     "Zárvédelem\nFordítsa el az erős fénytől, nyomja meg a zárat", "셔터 보호\n강한 빛을 피한 후 셔터를 누르세요"},
};
