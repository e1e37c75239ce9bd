/*
 * Generates script text for building dialogs: a menu of whole form templates and a menu of single
 * control calls, each written into a ScriptText together with the definitions of the routines
 * those calls need. insertFormTemplate writes the form's lines first, then ensureDefined checks
 * each needed routine by searching the whole script, case-insensitively, for its header line and
 * inserts the full definition only when the header is absent. insertControlTemplate does the same
 * for one call line through appendTemplate. The item index both insert functions take matches the
 * position in formTemplateItems and controlTemplateItems respectively.
 */
#include "studio/workbench/building_functions.h"

#include <array>

namespace mirabo::studio {

namespace {

// The parts of one control routine: its header line, the local variable and class names used in
// its body, and the property lines specific to that control.
struct ControlShape {
    const char* header;
    const char* variable;
    const char* className;
    QStringList properties;
};

// Builds a routine in a fixed frame: header, begin, create, Parent, Left, Top, then the specific
// properties, result and end; for CreateEdit that is the header, "begin", "    le :=
// TEdit.Create(parent);", "    le.Parent := aparent;", "    le.Left := aleft;", "    le.Top :=
// aTop;", "    le.Text:=aText;", "    result:=le;" and "end;".
QStringList controlDefinition(const ControlShape& shape)
{
    const QString v = QString::fromLatin1(shape.variable);
    QStringList lines{QString::fromLatin1(shape.header), QStringLiteral("begin"),
        QStringLiteral("    %1 := %2.Create(parent);").arg(v, QString::fromLatin1(shape.className)),
        QStringLiteral("    %1.Parent := aparent;").arg(v), QStringLiteral("    %1.Left := aleft;").arg(v),
        QStringLiteral("    %1.Top := aTop;").arg(v)};
    lines << shape.properties << QStringLiteral("    result:=%1;").arg(v) << QStringLiteral("end;");
    return lines;
}

// The first line, from line 0, that holds no "//"; the end of the script
// when every line does.
int firstCodeLine(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].contains(QStringLiteral("//")))
            return i;
    return static_cast<int>(lines.size());
}

bool holds(const ScriptText& script, const QString& text)
{
    // Lines are joined with newlines, so a one-line text matches only within a single line; both
    // sides are upper-cased, making "function createlabel" find "function CreateLabel".
    return script.lines.join(u'\n').toUpper().contains(text.toUpper());
}

// Every form template builds the same Form1, 300 by 400, at the main window's position, with OK
// and Cancel buttons at left 50 and 150 on top 300.
const QString formLine = QStringLiteral(
    "MRForm1 := CreateForm('Form1',GetMainwindowleft,GetMainwindowTop,300,400,bsToolWindow);");
const QString okButton = QStringLiteral("MRButton:=createBitBtn(MRForm1,50,300,bkOk);");
const QString cancelButton = QStringLiteral("MRButton:=createBitBtn(MRForm1,150,300,bkCancel);");
const QString modalStart = QStringLiteral("if MRForm1.ShowModal = mrOk then");

// One form template: its menu caption, the lines written before the form line, the button, control
// and modal-block lines written after it, and the routines those lines call.
struct FormTemplate {
    QString item;
    QStringList before;
    QStringList buttons;
    QStringList controls;
    QStringList modal;
    QList<BuildingFunction> functions;
};

// Eight controls named MRRb1 to MRRb8, 20 px apart from top 30: k=1 gives top 30 and k=8 gives top
// 170. The MRRb prefix is used for check boxes too, matching the names choiceMessages tests.
QStringList choices(const QString& function, const QString& caption)
{
    QStringList lines;
    for (int k = 1; k <= 8; ++k) {
        const QString n = QString::number(k);
        lines << QStringLiteral("MRRb") + n + QStringLiteral(" := ") + function
                + QStringLiteral("(MRForm1,40,") + QString::number(10 + 20 * k) + QStringLiteral(",'")
                + caption + n + QStringLiteral("');");
    }
    return lines;
}

// One test per control inside the modal block: for caption "CheckBox" and k=3 the line is "
// if  MRRb3.Checked then ShowMessage('CheckBox3 Selected');".
QStringList choiceMessages(const QString& caption)
{
    QStringList lines{modalStart, QStringLiteral("begin")};
    for (int k = 1; k <= 8; ++k)
        lines << QStringLiteral("       if  MRRb%1.Checked then ShowMessage('%2%1 Selected');")
                     .arg(QString::number(k), caption);
    lines << QStringLiteral("end;");
    return lines;
}

// Rebuilt on each call; the list order is the menu order, so entry n of formTemplateItems selects
// entry n here.
QList<FormTemplate> formTemplates()
{
    const QStringList buttons{okButton, cancelButton};
    const QStringList plainModal{modalStart, QStringLiteral("begin"), QStringLiteral("end;")};
    QStringList comboFills;
    // One fill string per combo box, each of four rows joined with #13#10 in the script; the
    // combo-box template writes them before the form line and passes each to AddToComboBox.
    for (int k = 1; k <= 3; ++k)
        comboFills << QStringLiteral(
            "Combo%1Fill:='Combo%1Row1'+#13#10+'Combo%1Row2'+#13#10+'Combo%1Row3'+#13#10+'Combo%1Row4';")
                          .arg(k);
    return {
        {QStringLiteral("Create Form and Listbox with Ok Cancel"), {}, buttons,
            {QStringLiteral("MRLb1:=createListBox(MRForm1,40,40,200,200);")}, plainModal,
            {BuildingFunction::CreateBitBtn, BuildingFunction::CreateListBox}},
        {QStringLiteral("Create Form and Radiobuttons with Ok Cancel"), {}, buttons,
            choices(QStringLiteral("CreateRadioButton"), QStringLiteral("RadioButton")),
            choiceMessages(QStringLiteral("RadioButton")),
            {BuildingFunction::CreateBitBtn, BuildingFunction::CreateRadioButton}},
        {QStringLiteral("Create Form and CheckBoxes with Ok Cancel"), {}, buttons,
            choices(QStringLiteral("CreateCheckBox"), QStringLiteral("CheckBox")),
            choiceMessages(QStringLiteral("CheckBox")),
            {BuildingFunction::CreateBitBtn, BuildingFunction::CreateCheckBox}},
        {QStringLiteral("Create Form, Labels and  EditFields with Ok Cancel"), {}, buttons,
            {QStringLiteral("MRLabel1:=createLabel(MRForm1,40,22,'MRLabel1');"),
                QStringLiteral("MREdit1:=createEdit(MRForm1,40,40,'');"),
                QStringLiteral("MRLabel2:=createLabel(MRForm1,40,62,'MRLabel2');"),
                QStringLiteral("MREdit2:=createEdit(MRForm1,40,80,'');"),
                QStringLiteral("MRLabel3:=createlabel(MRForm1,40,102,'MRLabel3');"),
                QStringLiteral("MREdit3:=createEdit(MRForm1,40,120,'');")},
            plainModal,
            {BuildingFunction::CreateBitBtn, BuildingFunction::CreateLabel, BuildingFunction::CreateEdit}},
        {QStringLiteral("Create Form and ComboBoxes with Ok Cancel"), comboFills,
            {QStringLiteral("MRButton:=CreateBitBtn(MRForm1,50,300,bkOk);"),
                QStringLiteral("MRButton:=CreateBitBtn(MRForm1,150,300,bkCancel);")},
            {QStringLiteral("MRLabel1:=createLabel(MRForm1,40,22,'MRLabel1');"),
                QStringLiteral("MRCombo1:=CreateComboBox(MRForm1,40,40,'');"),
                QStringLiteral("MRLabel2:=createLabel(MRForm1,40,62,'MRLabel2');"),
                QStringLiteral("MRCombo2:=CreateComboBox(MRForm1,40,80,'');"),
                QStringLiteral("MRLabel3:=Createlabel(MRForm1,40,102,'MRLabel3');"),
                QStringLiteral("MRCombo3:=CreateComboBox(MRForm1,40,120,'');"),
                QStringLiteral("AddToComboBox(MRCombo1,Combo1Fill)"),
                QStringLiteral("AddToComboBox(MRCombo2,Combo2Fill)"),
                QStringLiteral("AddToComboBox(MRCombo3,Combo3Fill)")},
            {modalStart, QStringLiteral("begin"),
                QStringLiteral("       ShowMessage('ComboBox1.Text= '+MRCombo1.Text+#13#10'ComboBox2.Text= "
                               "'+MRCombo2.Text+#13#10'ComboBox3.Text= '+MRCombo3.Text);"),
                QStringLiteral("end;")},
            {BuildingFunction::CreateBitBtn, BuildingFunction::CreateEdit, BuildingFunction::CreateLabel,
                BuildingFunction::CreateComboBox, BuildingFunction::AddToComboBox}},
    };
}

// A single-control menu entry: its caption, the call line written into the script, and the routine
// that call needs.
struct ControlTemplate {
    const char* item;
    const char* call;
    BuildingFunction function;
};

// The order here is the order of controlTemplateItems and thus of the index insertControlTemplate
// takes.
const std::array<ControlTemplate, 9> controlTemplates{{
    {"CreateBitBtn", "MRBBut1 := CreateBitBtn(aparent,aleft,atop,akind);", BuildingFunction::CreateBitBtn},
    {"CreateCheckBox", "MRCheck1 := CreateCheckBox(aparent,aleft,atop,aText);",
        BuildingFunction::CreateCheckBox},
    {"CreateComboBox", "MRCb1 := CreateComboBox(aparent,aleft,atop,text);", BuildingFunction::CreateComboBox},
    {"CreateEdit", "MREdit1 := CreateEdit(aparent,aleft,atop,aText);", BuildingFunction::CreateEdit},
    {"CreateForm", "MRForm1 := CreateForm(aCaption,aleft,atop,awidth,aheigth,bstyle);",
        BuildingFunction::CreateForm},
    {"CreateLabel", "MRLabel1 := CreateLabel(aParent,aLeft,aTop,aCaption);", BuildingFunction::CreateLabel},
    {"CreateListBox", "MRLb1 := CreateListBox(aparent,aleft,atop,awidth,aheigth);",
        BuildingFunction::CreateListBox},
    {"CreateMemo", "MRMemo1 := CreateMemo(aparent,aleft,atop,awidth,aheight);", BuildingFunction::CreateMemo},
    {"CreateRadioButton", "MRRb1 := CreateRadioButton(aparent,aleft,atop,aText);",
        BuildingFunction::CreateRadioButton},
}};

}  // namespace

// Returns each routine as lines whose first line is the header ensureDefined searches for; every
// definition except CreateMemo's ends with a single-space line that separates it from what
// follows.
QStringList definitionOf(BuildingFunction function)
{
    const QString space = QStringLiteral(" ");
    switch (function) {
    case BuildingFunction::CreateForm:
        return {QStringLiteral("function CreateForm(aCaption,aleft,atop,awidth,aheigth,bstyle);"),
            QStringLiteral("begin"), QStringLiteral(" fm := TForm.CreateNew(Self);"),
            QStringLiteral("    fm.Caption := aCaption;"), QStringLiteral("    fm.Left := aleft;"),
            QStringLiteral("    fm.Top := atop;"), QStringLiteral("    fm.Width := awidth;"),
            QStringLiteral("    fm.Height := aheigth;"),
            QStringLiteral("    fm.BorderStyle := bsToolWindow;"), QStringLiteral("    result:=fm;"),
            QStringLiteral("end;"), space};
    case BuildingFunction::CreateBitBtn:
        return controlDefinition({"function CreateBitBtn(aparent,aleft,atop,akind);", "bt", "TBitBtn",
                   {QStringLiteral("    bt.Kind := akind;")}})
            << space;
    case BuildingFunction::CreateLabel:
        return controlDefinition({"function CreateLabel(aparent,aleft,atop,aCaption);", "lb", "TLabel",
                   {QStringLiteral("    lb.Caption:=acaption;")}})
            << space;
    case BuildingFunction::CreateEdit:
        return controlDefinition({"function CreateEdit(aparent,aleft,atop,aText);", "le", "TEdit",
                   {QStringLiteral("    le.Text:=aText;")}})
            << space;
    case BuildingFunction::CreateCheckBox:
        return controlDefinition({"function CreateCheckBox(aparent,aleft,atop,aText);", "cb", "TCheckbox",
                   {QStringLiteral("    cb.caption:=aText;")}})
            << space;
    case BuildingFunction::CreateRadioButton:
        return controlDefinition({"function CreateRadioButton(aparent,aleft,atop,aText);", "rb",
                   "TRadioButton", {QStringLiteral("    rb.caption:=aText;")}})
            << space;
    case BuildingFunction::CreateListBox:
        return controlDefinition({"function CreateListBox(aparent,aleft,atop,awidth,aheigth);", "lb",
                   "TListBox",
                   {QStringLiteral("    lb.Width := awidth;"), QStringLiteral("    lb.Height := aheigth;")}})
            << space;
    case BuildingFunction::CreateMemo:
        return controlDefinition({"function CreateMemo(aparent,aleft,atop,awidth,aheight);", "lb", "TMemo",
            {QStringLiteral("    lb.Width := awidth;"), QStringLiteral("    lb.Height := aheight;")}});
    case BuildingFunction::CreateComboBox:
        return controlDefinition({"function CreateComboBox(aparent,aleft,atop,Text);", "cb", "TComboBox",
                   {QStringLiteral("    cb.Text := Text;")}})
            << space;
    case BuildingFunction::AddToComboBox:
        return {QStringLiteral("function AddToComboBox(cb,Text);"), QStringLiteral("begin"),
            QStringLiteral("    i:=0;"), QStringLiteral("    WriteToList(1,Text);"),
            QStringLiteral("    LCount:=GetListCount(1);"), QStringLiteral("    if LCount>0 then"),
            QStringLiteral("      begin"), QStringLiteral("      if i=0 then cb.text:=RowFromList(1,i)"),
            QStringLiteral("           for i := 0 to LCount-1 do"), QStringLiteral("           begin"),
            QStringLiteral("                cb.add(RowFromList(1,i));"), QStringLiteral("           end;"),
            QStringLiteral("      end;"), QStringLiteral("    ClearList(1);"), QStringLiteral("end;"), space};
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// A routine counts as defined when its header text appears anywhere, in any case, even inside a
// comment; only then is nothing written.
void ensureDefined(ScriptText& script, BuildingFunction function)
{
    const QStringList definition = definitionOf(function);
    const bool present = holds(script, definition.first());
    // Two of the routines place the caret even when there is nothing to
    // write, and the memo's goes above the leading comments.
    if (function == BuildingFunction::CreateEdit || function == BuildingFunction::CreateMemo || !present) {
        script.line = firstCodeLine(script.lines);
        script.column = 0;
    }
    if (present)
        return;
    if (function == BuildingFunction::CreateMemo)
        script.line = 0;
    insertLines(script, definition);
}

// Added once per script: a later template finds the marker case-insensitively and skips it.
void insertMainProgramMarker(ScriptText& script)
{
    const QString marker = QStringLiteral("//Main Program");
    if (!holds(script, marker))
        insertLines(script, {marker});
}

QStringList formTemplateItems()
{
    QStringList items;
    for (const FormTemplate& form : formTemplates())
        items << form.item;
    return items;
}

// Items outside the list do nothing. The form's own lines are written first, then CreateForm's
// definition and the main-program marker, then the template's other routines; each ensureDefined
// may move the caret, so later inserts depend on this order.
void insertFormTemplate(ScriptText& script, int item)
{
    const QList<FormTemplate> forms = formTemplates();
    if (item < 0 || item >= forms.size())
        return;
    const FormTemplate& form = forms[item];
    // For the list-box template this writes seven lines: the form line, the OK and Cancel buttons,
    // the list-box call and the three-line modal block.
    insertLines(script, form.before + QStringList{formLine} + form.buttons + form.controls + form.modal);
    ensureDefined(script, BuildingFunction::CreateForm);
    insertMainProgramMarker(script);
    for (BuildingFunction function : form.functions)
        ensureDefined(script, function);
}

QStringList controlTemplateItems()
{
    QStringList items;
    for (const ControlTemplate& control : controlTemplates)
        items << QString::fromLatin1(control.item);
    return items;
}

void insertControlTemplate(ScriptText& script, int item)
{
    // Items outside the list do nothing.
    if (item < 0 || item >= static_cast<int>(controlTemplates.size()))
        return;
    const ControlTemplate& control = controlTemplates[static_cast<std::size_t>(item)];
    // The second argument is false only for the radio-button call and true for all other controls.
    appendTemplate(
        script, QString::fromLatin1(control.call), control.function != BuildingFunction::CreateRadioButton);
    ensureDefined(script, control.function);
}

}  // namespace mirabo::studio
