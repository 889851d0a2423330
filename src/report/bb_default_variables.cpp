// The default variables every report's formulas are built on.

#include "formula/caculate.h"
#include "formula/var_table.h"
#include "report/bb_data_type.h"

namespace qvbb {

namespace {

// One row of the tables below. The entries lean on each other by name, as "#m" does with
// day(#n,#y), so renaming one means changing the expressions that use it.
struct DefaultVariable {
  const char* name;
  // Formula source, stored unevaluated. In "#y2", for instance, table number 2 gives 3*(2-1)+1 and
  // 3*2, the period 4:6.
  const char* expression;
  // kTypeAny marks a result whose type shows only on evaluation: "#t" reads a cell, which may hold
  // a number or text.
  int type;
  const char* note;
};

// Words such as 参照栏号 or 起始行号 are placeholders the user replaces by column
// letters or row numbers.
constexpr DefaultVariable kDefaults[] = {
    {"#z", "zw()", kTypeText, "当前年度文件名"},
    {"#z1", R"x(zw()+"\..\"+str(#n-1)+right(zw(),4))x", kTypeText, "上年年度文件名"},
    {"#z2", R"x("账套路径"+right(zw(),9))x", kTypeText, "某一账套的当前年度文件名"},
    {"#d", "dir()", kTypeText, "当前报表名"},
    {"#d1", "#z1+str(dir(),len(zw()))", kTypeText, "上年此表名(数据库格式的报表用)"},
    {"#c", "col()", kTypeNumber, "当前表栏"},
    {"#r", "row()", kTypeNumber, "当前表行"},
    {"#n", "val(left(right(zw(),8),4))", kTypeNumber, "当前年"},
    {"#y", "dirn()", kTypeNumber, "当前月(此级表序号为月份数)"},
    {"#h", "dirn(1)", kTypeNumber, "当前表号(一级子表用)"},
    {"#m", "day(#n,#y)", kTypeNumber, "当前月的月末日"},
    {"#ymd", R"x(str(#n)+"年 "+#y+"月 "+#m+日)x", kTypeText, "年、月、月末日，常用于负债表"},
    {"#ym", R"x(str(#n)+"年 "+#y+月)x", kTypeText, "年、月，常用于月报表的报告期"},
    {"#u", "char(col())+row()", kTypeText, "当前单元格坐标"},
    {"#t", "get(#u)", kTypeAny, "当前单元格内容"},
    {"#tc", "get(参照栏号+row())", kTypeAny, "取参照栏中对应单元格的内容"},
    {"#tr", "get(char(col())+参照行号)", kTypeAny, "取参照行中对应单元格的内容"},
    {"#sr", "sum(char(col())+起始行号+:+char(col())+终止行号)", kTypeNumber, "起止行固定纵向求和"},
    {"#sc", "sum(起始栏号+row()+:+终止栏号+row())", kTypeNumber, "起止栏固定横向求和"},
    {"#v", "char(horz())+vert()", kTypeText, "组函数当前单元格坐标"},
    {"#k", "len(trim(get(#v)))=0", kTypeNumber, "组函数当前单元格内容为空"},
    {"#y1", R"x("1:"+dirt())x", kTypeText, "第一期至当期(取累计数时常用于作报告期)"},
    {"#y2", R"x(str(3*(dirn()-1)+1)+":"+str(3*dirn()))x", kTypeText, "季报报告期变量(当前表号为季数)"},
    {"#ty", R"x(iif(#y<10,num(#y),iif(#y=10,"十","十"+right(num(#y),2))))x", kTypeText, "月份转换变量"},
    {"#jc", "iif(dir(2)=zw(),1,iif(dir(3)=zw(),2,iif(dir(4)=zw(),3,4)))", kTypeNumber, "子表级次(1、2、3、4)"},
};

// These two belong together, since "#dwa" uses "#dw". With bbxh(1) at 2, "#dwa" passes "#dw" to
// dwzma; at 3, "#dw" is a single blank and "#dwa" takes co() instead.
constexpr DefaultVariable kUnitCodes[] = {
    {"#dw", R"x(iif(bbxh(1)<=2,dwzm(9,bbxh(1),bbxh(2),bbxh(3),bbxh(4),bbxh(5),bbxh(6))," "))x", kTypeText,
     "由子表序号产生的单位代码"},
    {"#dwa", "iif(bbxh(1)>2,co(),dwzma(#dw))", kTypeText, "编表单位名称"},
};

}  // namespace

// Nothing is evaluated here. Variables are added in table order, with the unit codes last.
void AddReportDefaultVariables(CQvVarTable& variables, bool withUnitCodes) {
  for (const DefaultVariable& v : kDefaults) variables.Add(CQvVariable(v.name, v.expression, v.type, v.note));
  if (!withUnitCodes) return;
  for (const DefaultVariable& v : kUnitCodes) variables.Add(CQvVariable(v.name, v.expression, v.type, v.note));
}

}  // namespace qvbb
