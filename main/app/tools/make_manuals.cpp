// Writes the operation manual "操作説明.pdf" and the revision history "更新履歴.pdf" of the
// program folder. Run by hand when their text changes:
//   make_manuals <folder>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

// Used for both documents. Qt's rich text understands just a subset of CSS, so the effect of a new
// rule has to be checked in the finished PDF. If the named font is not installed, Qt substitutes
// another one, and line and page breaks can move.
const char* const kStyle = R"(
body { font-family: 'Noto Sans CJK JP'; font-size: 10pt; line-height: 150%; }
h1 { font-size: 20pt; color: #1f4a7a; margin-bottom: 4pt; }
h2 { font-size: 13pt; color: #1f4a7a; margin-top: 16pt; border-bottom: 1px solid #1f4a7a; }
h3 { font-size: 11pt; margin-top: 10pt; }
td, th { padding: 3pt 6pt; }
th { background: #e6ecf3; }
.note { color: #444; }
)";

// The raw string ends at the first closing bracket directly followed by a double quote, so neither
// the text nor an attribute may contain that pair. writePdf removes the newlines, so a space
// needed between two words must be typed within the line and not left to the line break. The
// limits and messages quoted, such as 98 layers, 32768 data and 4 recent files, are plain text: a
// change in the program reaches the manual when it is edited here and the tool is run again.
const char* const kManual = R"(
<h1>Sorvenda 操作説明書</h1>
<p class="note">港湾・漁港構造物の照査用設計震度算定と液状化判定のためのシステム ― Ver1.0.0</p>

<h2>1. 概要</h2>
<p>Sorvenda は、地盤の一次元地震応答解析（等価線形化法）を行い、地表面の加速度に構造形式ごとの
フィルターを掛けて照査用設計震度を求め、あわせて標準貫入試験の地点ごとに液状化の予測・判定を
行うシステムです。本体 Quorvane が画面と入出力を受け持ち、応答解析 Dravolt、波形抽出 tarvix_f、
震度算出 Merenix の各プログラムをプログラムフォルダで順に実行します。</p>

<h2>2. 起動と終了</h2>
<ul>
<li>Quorvane を起動すると、無題の検討条件（既定値）で「基本条件」画面が開きます。
ウィンドウのタイトルには「Sorvenda Ver」に続けてバージョンと検討名が表示されます。</li>
<li>同時に起動できるのは 1 つだけです。既に起動しているときは
「このアプリケーションは既に起動しています。」と表示して終了します。</li>
<li>終了は「ファイル」→「システムの終了」またはウィンドウを閉じます。検討条件が保存後に
変更されているときは「検討条件が更新されています。保存しますか？」と確認します。
「はい」で保存（無題のときは名前を付けて保存）、「いいえ」で保存せずに終了、
「キャンセル」で終了を取りやめます。</li>
</ul>

<h2>3. 画面構成</h2>
<p>メニューとツールバーの下に画面の切替ボタンがあり、次の画面を切り替えて入力・確認します。
同じ切替は「データ入力」メニューからも行えます。画面を離れると入力内容が検討条件に取り込まれます。</p>
<table border="1" cellspacing="0" cellpadding="4" width="100%">
<tr><th>画面</th><th>内容</th></tr>
<tr><td>基本条件</td><td>解析方法、出力位置、設計基準、構造形式とその諸元、地盤の固有周期</td></tr>
<tr><td>地盤</td><td>土層（上端標高、単位体積重量、Vs、材料番号など）、地下水位、上載荷重、任意の材料特性</td></tr>
<tr><td>液状化</td><td>標準貫入試験の地点、N 値、細粒分含有率、塑性指数と判定結果</td></tr>
<tr><td>入力波形</td><td>入力地震波の読込み（簡易フォーマット、港湾施設研究室フォーマット）と最大値の調整</td></tr>
<tr><td>出力波形</td><td>地表面の加速度波形、応答スペクトル、フーリエスペクトルと照査用設計震度</td></tr>
<tr><td>FLIP解析</td><td>FLIP 解析ナビゲータ（解析方法に「FLIP解析ﾅﾋﾞｹﾞｰﾀ」を選んだときに表示。この版では FLIP データの取込みと FLIP の実行はまだできません）</td></tr>
</table>

<h3>ツールバー</h3>
<table border="1" cellspacing="0" cellpadding="4" width="100%">
<tr><th>ボタン</th><th>働き</th></tr>
<tr><td>新規</td><td>新しい検討条件を作成します</td></tr>
<tr><td>開く</td><td>保存してある検討条件ファイル（*.zqt）を開きます</td></tr>
<tr><td>上書き保存</td><td>検討条件を保存します</td></tr>
<tr><td>一括計算</td><td>応答解析から照査用設計震度までを一括して計算します</td></tr>
<tr><td>フィルター処理</td><td>現在の出力波形にフィルターを掛けて震度を求め直します</td></tr>
<tr><td>印刷</td><td>計算結果の帳票を表示・印刷します</td></tr>
<tr><td>ヘルプ</td><td>この操作説明書を開きます</td></tr>
</table>

<h2>4. ファイルの操作</h2>
<ul>
<li><b>新規作成</b>：すべての条件を既定値に戻し、無題の検討にします。</li>
<li><b>開く</b>：検討条件ファイル（ﾃﾞｰﾀ ﾌｧｲﾙ (*.zqt)）を選んで読み込みます。
読み込めないファイルのときはメッセージを表示し、無題の新しい検討になります。</li>
<li><b>上書き保存</b>：開いているファイルに保存します。無題のときは名前を付けて保存します。</li>
<li><b>名前を付けて保存</b>：ファイル名を指定して保存します。拡張子がないときは「.zqt」を付けます。</li>
<li><b>最近使ったファイル</b>：「ファイル」メニューの下部に、最近開いた・保存した検討条件ファイルが
新しい順に 4 件まで表示され、選ぶとそのファイルを開きます。</li>
</ul>
<p>新規作成・開く・最近使ったファイルの前に、保存していない変更があると
「現在開いているデータが保存されていません。保存しますか？」と確認します。
保存が取りやめられたときは、変更を失わないようにその操作を中止します。</p>

<h2>5. 計算の流れ</h2>
<ol>
<li>「基本条件」で解析方法、設計基準、構造形式を選び、諸元を入力します。</li>
<li>「地盤」で土層を上から順に入力します。最下行が基盤になります。入力に不備がある行
（数値欄の文字、上の行より高い上端標高、0 以下の Vs や単位体積重量、層の間の空行など）は、
画面を離れるときに行番号と内容をまとめて表示します。土層図は正しい部分まで描き、
「地盤データ不備」と表示します。</li>
<li>「入力波形」で入力地震波を読み込み、必要なら最大加速度を指定します。</li>
<li>「計算」→「計算条件による一括計算」（ツールバーの一括計算）を実行します。
検討条件が保存後に変更されているときは保存を確認します。</li>
<li>「出力波形」で地表面の波形、応答スペクトル、フーリエスペクトル、照査用設計震度を確認し、
帳票を印刷します。</li>
</ol>

<h3>一括計算</h3>
<p>入力ファイルを書き出し、応答解析 Dravolt、（任意標高を出力するときは）波形抽出 tarvix_f、
震度算出 Merenix を順に実行します。実行中は「解析中...しばらくお待ち下さい」の進行状況画面が
表示され、他の操作は受け付けません。「中止」を押すと実行中のプログラムを終了して計算を
打ち切ります。途中で失敗したときは失敗した段階を表示し、前回の計算結果は残しません。
解析できる土層は基盤を含めて分割後 98 層まで、波形は 32768 データまでです。</p>

<h3>フィルター処理</h3>
<p>「計算」→「フィルター処理」は、現在の出力波形（「出力波形」画面で読み込んだ波形を含む）に
構造形式のフィルターを掛けて、照査用設計震度を求め直します。照査用設計震度の算出を選んだ
ときに使えます。</p>

<h3>応答一覧</h3>
<p>「計算」→「応答一覧」で、各層の最大加速度、最大相対変位、最大せん断応力、最大ひずみの
一覧と深さ方向の分布図を表示します。「解析結果を帳票に出力する。」をチェックすると
一覧を帳票に含めます。</p>

<h3>液状化の予測・判定</h3>
<p>「基本条件」で液状化判定を選び、「液状化」画面に標準貫入試験の地点（深度、N 値、細粒分含有率、
塑性指数）を浅い順に入力すると、一括計算の中で地点ごとに等価 N 値、等価加速度、判定図の区分
（Ⅰ～Ⅳ）と FL を求めます。波形の影響を考慮する設定のときは、せん断応力の時刻歴から衝撃型・
振動型を判定して等価加速度を補正します。結果は「液状化」画面の表と判定図に表示され、
地点ごとのせん断応力時刻歴も確認できます。</p>

<h2>6. 帳票印刷</h2>
<p>「ファイル」→「帳票印刷」（ツールバーの印刷）で、前回の計算結果の帳票を作成します。
このシステムでは帳票ビューアの代替版（Pallodex2007 代替版）が帳票を PDF「帳票.pdf」に
レイアウトしてプログラムフォルダに保存し、PDF を開くアプリケーションで表示します。
印刷はそのアプリケーションから行います。計算していないときは
「未計算の為、印刷する帳票はありません。」と表示します。</p>

<h2>7. ヘルプメニュー</h2>
<ul>
<li><b>操作説明書</b>：この説明書を開きます。PDF を開くアプリケーションが必要です。</li>
<li><b>ﾊﾞｰｼﾞｮﾝ情報</b>：バージョンを表示します。</li>
<li><b>更新履歴の確認</b>：これまでの更新内容を開きます。</li>
<li><b>最新バージョンの確認</b>：更新プログラム Renovo で新しいバージョンを確認します。
入力データを保存してから実行してください。</li>
<li><b>起動時に最新バージョンをチェック</b>：チェックすると、次回から起動時に確認を行います。</li>
</ul>

<h2>8. プログラムフォルダ</h2>
<p>計算の作業ファイルと結果ファイルは、プログラムフォルダに決まった名前で作られます。
検討条件ファイルはプログラムフォルダの data フォルダ、入力地震波は WAVE_DATA フォルダ、
任意の材料特性は GH_DATA フォルダが既定の保存先です。FLIP 解析の作業は「FLIP解析」フォルダで
行います。このフォルダがないと起動できません（再セットアップしてください）。</p>
)";

// The rules for the manual's text hold here too. Each version gets a heading with a list of its
// changes. The version number is also typed in the manual's opening note, so a new version means
// editing both.
const char* const kHistory = R"(
<h1>Sorvenda 更新履歴</h1>
<h2>Ver1.0.0</h2>
<ul>
<li>最初の版です。</li>
<li>検討条件ファイル（*.zqt）の作成、読込み、保存と、最近使ったファイルの一覧。</li>
<li>基本条件、地盤、液状化、入力波形、出力波形、FLIP 解析の各画面。</li>
</ul>
)";

// Lays out one HTML text as an A4 PDF at the given path. The writer is set up completely before
// printing starts, because the page size, margins and resolution decide how the text is broken
// into lines and pages.
bool writePdf(const QString& path, const char* html) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The order is left, top, right, bottom. On A4, 210 x 297 mm, this leaves 170 x 261 mm, which
    // is about 2008 dots across at 300 dpi.
    writer.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
    writer.setResolution(300);
    // The document title is the file name without its folder and last suffix, so "操作説明.pdf" gives
    // "操作説明".
    writer.setTitle(QFileInfo(path).completeBaseName());
    writer.setCreator("Sorvenda");
    QTextDocument document;
    // The style sheet has to be set before the HTML: Qt applies it while setHtml parses the text,
    // and a later change does not restyle what is already there.
    document.setDefaultStyleSheet(QString::fromUtf8(kStyle));
    // Line breaks of the source are not word breaks in Japanese text.
    document.setHtml(QString::fromUtf8(html).remove('\n'));
    // The document has no page size of its own, so print works on a copy, breaks it into pages to
    // fit the writer and adds page numbers.
    document.print(&writer);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Text layout needs the application object for its fonts. It also takes Qt's own options out
    // of argc and argv, so the folder is looked for after it is made.
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    // The argument arrives in the system's narrow encoding, unlike the UTF-8 literals of the
    // texts, so it is decoded separately; a folder name in Japanese depends on this.
    QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok =
        writePdf(folder + "/操作説明.pdf", kManual) && writePdf(folder + "/更新履歴.pdf", kHistory);
    return ok ? 0 : 1;
}
