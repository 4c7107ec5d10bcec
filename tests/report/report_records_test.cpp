// The record rules the whole report rests on.
#include <gtest/gtest.h>

#include "report/report_records.h"

TEST(ReportRecords, MovesWithoutTextAddNoTrailingBlanks)
{
    RecordWriter w;
    put_text(w, "12");
    put_skip(w, 4);
    put_column(w, 30);
    record_break(w);          // passed-over positions are not part of the record
    put_text(w, "a");
    put_skip(w, 4);
    put_text(w, " ");         // a written blank is
    record_break(w);
    record_break(w);          // an empty record
    put_free_format_line(w);
    put_free_format_line(w, "NODE");
    EXPECT_EQ(w.output, "12\r\na     \r\n\r\n \r\n NODE\r\n");
}

TEST(ReportRecords, ColumnsPadToTheirPosition)
{
    RecordWriter w;
    put_column(w, 1);
    put_text(w, "Direction");
    put_column(w, 10);        // directly after a field that fills 1..9
    put_text(w, "Value");
    put_column(w, 26);
    put_text(w, "Time");
    record_break(w);
    EXPECT_EQ(w.output, "DirectionValue           Time\r\n");
}

TEST(ReportRecords, FieldThatRunsPastTheNextColumnIsKeptWholeAndApart)
{
    RecordWriter w;
    put_column(w, 10);
    put_text(w, "1234567890  1234567890");  // ends at position 31
    put_column(w, 27);
    put_text(w, "5.");
    record_break(w);
    EXPECT_EQ(w.output, "         1234567890  1234567890 5.\r\n");
}
